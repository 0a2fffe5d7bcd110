#include "processor/ProcessorStart.h"

#include "base/FormatText.h"

namespace {

SetupOutcome Failure(SetupOutcome::Kind kind, bool endsProcess) {
  SetupOutcome outcome;
  outcome.kind = kind;
  outcome.endsProcess = endsProcess;
  return outcome;
}

// The words of a register, low byte first, as the processor stores them.
void AppendBytes(uint32_t word, unsigned char* out) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<unsigned char>(word >> (8 * i));
}

// Four characters as a register holds them, the first in the low byte.
constexpr uint32_t TextWord(const char (&text)[5]) {
  return static_cast<uint32_t>(static_cast<unsigned char>(text[0])) |
         static_cast<uint32_t>(static_cast<unsigned char>(text[1])) << 8 |
         static_cast<uint32_t>(static_cast<unsigned char>(text[2])) << 16 |
         static_cast<uint32_t>(static_cast<unsigned char>(text[3])) << 24;
}

int Byte(uint32_t word, int shift) {
  return static_cast<int>((word >> shift) & 0xFF);
}

// "%ld" on the 32-bit target prints the word as a signed 32-bit number; keep that on any host.
long SignedWord(uint32_t word) {
  return static_cast<long>(static_cast<int32_t>(word));
}

// The four bytes of a version word, high first, and its build number: "a.b.c.d-build" for the
// revision, "a.b.c-d-build" for the XTL version.
ShortText VersionText(bool revision, uint32_t bytes, uint32_t build) {
  char text[64];
  if (revision) {
    FormatText(text, sizeof text, "%d.%d.%d.%d-%ld", Byte(bytes, 24), Byte(bytes, 16),
               Byte(bytes, 8), Byte(bytes, 0), SignedWord(build));
  } else {
    FormatText(text, sizeof text, "%d.%d.%d-%d-%ld", Byte(bytes, 24), Byte(bytes, 16),
               Byte(bytes, 8), Byte(bytes, 0), SignedWord(build));
  }
  return text;
}

}  // namespace

void ReadCpuidRaw(CpuidSource& cpuid, CpuidStage stage, CpuidRaw& raw) {
  const bool serial = stage == CpuidStage::SerialNumber;
  const int first = serial ? CpuidRaw::SerialNumber : CpuidRaw::Vendor;
  const int end = serial ? CpuidRaw::SlotCount : CpuidRaw::SerialNumber;
  for (int slot = first; slot < end; ++slot) {
    raw.answer[slot] = cpuid.Query(RawLeaf[slot]);
    // Another maker's processor ends set-up at its vendor: nothing more is executed on it.
    if (slot == CpuidRaw::Vendor && !IsCorvalith(raw)) return;
  }
}

bool IsCorvalith(const CpuidRaw& raw) {
  // "CorvalithCPU" spread over EBX, EDX, ECX.
  const CpuidResult& vendor = raw[CpuidRaw::Vendor];
  return vendor.ebx == TextWord("Corv") && vendor.edx == TextWord("alit") &&
         vendor.ecx == TextWord("hCPU");
}

SetupOutcome IdentifyProcessor(const CpuidRaw& raw, ProcessorInfo& info, ProcessorState& state) {
  if (!IsCorvalith(raw)) return Failure(SetupOutcome::Kind::WrongVendor, true);

  const CpuidResult& revision = raw[CpuidRaw::Revision];
  info.cpuId = HexWord(raw[CpuidRaw::Signature].eax);
  info.cpuRevision = VersionText(true, revision.ebx, revision.ecx);

  info.cpuName.clear();
  for (int slot = CpuidRaw::BrandFirst; slot <= CpuidRaw::BrandLast; ++slot) {
    const CpuidResult& chunk = raw.answer[slot];
    unsigned char bytes[17] = {};
    AppendBytes(chunk.eax, bytes);
    AppendBytes(chunk.ebx, bytes + 4);
    AppendBytes(chunk.ecx, bytes + 8);
    AppendBytes(chunk.edx, bytes + 12);
    // A NUL inside the chunk ends its contribution; bytes[16] is the terminator.
    info.cpuName += reinterpret_cast<const char*>(bytes);
  }

  uint32_t l2Kbytes = raw[CpuidRaw::L2Cache].ecx >> 16;
  uint32_t modelNibble = (revision.ebx >> 20) & 0xF;
  const ModelName& model = modelNameTable[modelNibble == 0 ? 0 : 1];
  state.voltageTable = model.voltageTable;
  char text[32];
  FormatText(text, sizeof text, "ZN%s", l2Kbytes == 512 ? model.largeCache : model.otherCache);
  info.cpuType = text;
  info.l2CacheKbytes = l2Kbytes;

  const CpuidResult& xtl = raw[CpuidRaw::XtlVersion];
  info.xtlVersion = VersionText(false, xtl.ebx, xtl.ecx);

  state.hasVaristep = (revision.edx & VaristepFlag) != 0;
  if (!state.hasVaristep) {
    return Failure(SetupOutcome::Kind::VaristepAbsent, false);
  }
  return OkOutcome();
}

SetupOutcome OpenDriver(DriverLink& driver, const DriverPath& path) {
  if (driver.Open(path)) return OkOutcome();
  uint32_t error = driver.OpenError();
  if (error == ErrorNotSupported) return Failure(SetupOutcome::Kind::OpenNotSupported, true);
  SetupOutcome outcome = Failure(SetupOutcome::Kind::OpenFailed, true);
  outcome.openError = error;
  return outcome;
}

SetupOutcome ReadSerialNumber(RegisterIo& io, CpuidSource& cpuid, CpuidRaw& raw,
                              ProcessorInfo& info) {
  uint32_t low = 0, high = 0;
  if (!io.ReadRegister(MsrSerialControl, FillerWord, FillerWord, low, high)) {
    return RequestRefusedOutcome();
  }
  // A disabled number is shown as a word, which the window layer has: the text stays empty.
  info.serialDisabled = (low & SerialDisabledBit) != 0;
  if (info.serialDisabled) {
    info.serialNumber.clear();
    return OkOutcome();
  }
  ReadCpuidRaw(cpuid, CpuidStage::SerialNumber, raw);
  const CpuidResult& serial = raw[CpuidRaw::SerialNumber];
  char text[32];
  FormatText(text, sizeof text, "0x%08lx%08lx%08lx", static_cast<unsigned long>(serial.ebx),
             static_cast<unsigned long>(serial.ecx), static_cast<unsigned long>(serial.edx));
  info.serialNumber = text;
  return OkOutcome();
}

SetupOutcome ReadPolicy(RegisterIo& io, bool& performance) {
  uint32_t low = 0, high = 0;
  if (!io.ReadRegister(MsrScalingPolicy, FillerWord, ZeroWord, low, high)) {
    return RequestRefusedOutcome();
  }
  performance = low != 0;
  return OkOutcome();
}

SetupOutcome StartProcessor(CpuidSource& cpuid, DriverLink& driver, const DriverPath& path,
                            const PciSource* pci, SleepFn sleep, ProcessorInfo& info,
                            ProcessorState& state, StepTable& steps, bool& performance) {
  CpuidRaw raw;
  ReadCpuidRaw(cpuid, CpuidStage::Identification, raw);
  SetupOutcome outcome = IdentifyProcessor(raw, info, state);
  if (outcome.IsOk()) outcome = OpenDriver(driver, path);
  if (outcome.IsOk()) outcome = ReadSerialNumber(driver, cpuid, raw, info);
  if (outcome.IsOk()) outcome = BuildStepTable(driver, raw, cpuid, pci, sleep, state, steps, info);
  if (outcome.IsOk()) outcome = ReadPolicy(driver, performance);
  return outcome;
}
