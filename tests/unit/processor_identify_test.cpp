// The identification leaves read once into a raw record, the texts decoded from such records,
// the serial number and the policy read against a recording register fake.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "processor/MsrRequest.h"
#include "processor/ProcessorStart.h"
#include "processor_rig.h"
#include "sim/SimProcessor.h"
#include "support/PrintText.h"

namespace {

using processor_test::Rig;

// Packs up to four bytes of text, starting at offset, into one word with the first byte lowest;
// bytes at or past length stay zero. Each byte goes through unsigned char first, so a byte of 0x80
// or above is not sign-extended into the higher bits of the word.
uint32_t Pack(const char* text, size_t offset, size_t length) {
  uint32_t word = 0;
  for (size_t i = 0; i < 4 && offset + i < length; ++i) {
    word |= static_cast<uint32_t>(static_cast<unsigned char>(text[offset + i])) << (8 * i);
  }
  return word;
}

// Lays out twelve vendor bytes as ebx = bytes 0..3, ecx = bytes 8..11 and edx = bytes 4..7, so a
// decoder reading ebx, edx, ecx in turn gets the text back; eax gets a fixed word the decoder is
// not checked against.
void SetVendor(CpuidRaw& raw, const char* twelve) {
  raw[CpuidRaw::Vendor] = {0x80000006, Pack(twelve, 0, 12), Pack(twelve, 8, 12),
                           Pack(twelve, 4, 12)};
}

// length counts embedded NULs; the chunk is padded with NULs to 16 bytes.
void SetBrandChunk(CpuidRaw& raw, int index, const char* text, size_t length) {
  // Chunk index is added to the first brand slot, and its four words carry bytes 0..15 of text.
  raw.answer[CpuidRaw::BrandFirst + index] = {Pack(text, 0, length), Pack(text, 4, length),
                                              Pack(text, 8, length), Pack(text, 12, length)};
}

// The identification leaves of a simulated processor, as set-up reads them.
CpuidRaw RawOf(const sim::SimConfig& config) {
  // Reads straight from a bare simulator rather than through a Rig, so no leaf log is kept.
  sim::SimProcessor cpu(config);
  CpuidRaw raw;
  ReadCpuidRaw(cpu, CpuidStage::Identification, raw);
  return raw;
}

// A Corvalith ZN2730 with Varistep and step registers.
CpuidRaw GoodRaw() {
  return RawOf(sim::ProfileConfig(sim::Profile::Default));
}

// One logged request; for a read, low and high hold the filler words passed in, not the reply.
struct RegisterCall {
  bool write;
  uint32_t msr, low, high;
};

// Each call is logged before refuse is checked, so refused requests still appear in calls. A
// refused read leaves the caller's outputs untouched.
class RecordingRegisters : public RegisterIo {
 public:
  bool ReadRegister(uint32_t msr, uint32_t lowFiller, uint32_t highFiller, uint32_t& low,
                    uint32_t& high) override {
    calls.push_back({false, msr, lowFiller, highFiller});
    if (refuse) return false;
    low = replyLow;
    high = replyHigh;
    return true;
  }
  bool WriteRegister(uint32_t msr, uint32_t low, uint32_t high) override {
    calls.push_back({true, msr, low, high});
    return !refuse;
  }

  uint32_t replyLow = 0, replyHigh = 0;
  bool refuse = false;
  std::vector<RegisterCall> calls;
};

// A refused register request must also end the process.
void ExpectRefused(const SetupOutcome& outcome) {
  EXPECT_EQ(outcome.kind, SetupOutcome::Kind::RequestRefused);
  EXPECT_TRUE(outcome.endsProcess);
}

TEST(CpuidRaw, IdentificationReadsEachLeafOnceInOrderAndTheSerialLeafApart) {
  Rig rig;
  sim::SimProcessor& cpu = rig.cpu;
  std::vector<uint32_t>& leaves = rig.cpuid.leaves;
  CpuidRaw raw;
  ReadCpuidRaw(rig.cpuid, CpuidStage::Identification, raw);
  const std::vector<uint32_t> identification = {
      LeafExtendedVendor, LeafSignature, LeafRevision, LeafBrandFirst,
      LeafBrandFirst + 1, LeafBrandLast, LeafL2Cache,  LeafXtlVersion};
  EXPECT_EQ(leaves, identification);
  // Every slot below SerialNumber is an identification slot, and RawLeaf maps each to the leaf the
  // simulator answers.
  for (int slot = 0; slot < CpuidRaw::SerialNumber; ++slot) {
    const CpuidResult expected = cpu.Query(RawLeaf[slot]);
    EXPECT_EQ(raw.answer[slot].eax, expected.eax) << slot;
    EXPECT_EQ(raw.answer[slot].ebx, expected.ebx) << slot;
    EXPECT_EQ(raw.answer[slot].ecx, expected.ecx) << slot;
    EXPECT_EQ(raw.answer[slot].edx, expected.edx) << slot;
  }
  // Not read yet: the register decides whether it ever is.
  EXPECT_EQ(raw[CpuidRaw::SerialNumber].ebx, 0u);

  // Cleared so the serial stage's log stands on its own.
  leaves.clear();
  ReadCpuidRaw(rig.cpuid, CpuidStage::SerialNumber, raw);
  EXPECT_EQ(leaves, std::vector<uint32_t>{LeafSerialNumber});
  // The serial leaf's ecx as the default simulator gives it.
  EXPECT_EQ(raw[CpuidRaw::SerialNumber].ecx, 0x1A2B3C4Du);
  EXPECT_EQ(raw[CpuidRaw::Vendor].ebx, cpu.Query(LeafExtendedVendor).ebx);  // left as it was
}

TEST(CpuidRaw, AnotherMakersProcessorIsAskedItsVendorOnly) {
  // Wrong case and a text one byte short are as foreign as another maker's text.
  for (const char* vendor : {"GenuineIntel", "CorvalithCpu", "corvalithCPU", "CorvalithCP"}) {
    SCOPED_TRACE(vendor);
    sim::SimConfig config = sim::ProfileConfig(sim::Profile::Default);
    config.vendor = vendor;
    Rig rig(config);
    CpuidRaw raw;
    ReadCpuidRaw(rig.cpuid, CpuidStage::Identification, raw);
    EXPECT_EQ(rig.cpuid.leaves, std::vector<uint32_t>{LeafExtendedVendor});
    EXPECT_FALSE(IsCorvalith(raw));
    // The revision slot stays zero, so the record starts zeroed and no later leaf is read.
    EXPECT_EQ(raw[CpuidRaw::Revision].ebx, 0u);
  }
}

TEST(Identify, FillsTheIdentificationTextsOfAGoodProcessor) {
  CpuidRaw raw = GoodRaw();
  ProcessorInfo info;
  ProcessorState state;
  SetupOutcome outcome = IdentifyProcessor(raw, info, state);

  EXPECT_TRUE(outcome.IsOk());
  EXPECT_FALSE(outcome.endsProcess);
  EXPECT_EQ(info.cpuId, "0x00000543");
  EXPECT_EQ(info.cpuRevision, "1.48.2.4-7");
  EXPECT_EQ(info.cpuName, "Corvalith Zephrin(tm) Processor 1000MHz");
  EXPECT_EQ(info.l2CacheKbytes, 512u);
  EXPECT_EQ(info.cpuType, "ZN2730");
  EXPECT_EQ(info.xtlVersion, "4.2.1-0-20010424");
  // Nonzero model nibble with a 512 KB cache chooses table B, as the model case test shows.
  EXPECT_EQ(state.voltageTable, VoltageTable::B);
  EXPECT_TRUE(state.hasVaristep);
  // Filled later, by the serial-number read and the step table.
  EXPECT_EQ(info.serialNumber, "");
  EXPECT_EQ(info.frequencyBitmap, "");
  EXPECT_EQ(info.voltageBitmap, "");
}

TEST(Identify, BuildNumbersPrintAsSigned32BitOnEveryHost) {
  CpuidRaw raw = GoodRaw();
  raw[CpuidRaw::Revision].ecx = 0xFFFFFFFF;
  raw[CpuidRaw::Revision].ebx = 0xFFEE0100;
  // The XTL text is the top three ebx bytes dotted, '-', the low byte, '-', then ecx signed.
  // 0x80FF0001 gives 128.255.0-1, and 0x80000000 gives -2147483648.
  raw[CpuidRaw::XtlVersion] = {0, 0x80FF0001, 0x80000000, 0};
  ProcessorInfo info;
  ProcessorState state;
  IdentifyProcessor(raw, info, state);
  EXPECT_EQ(info.cpuRevision, "255.238.1.0--1");
  EXPECT_EQ(info.xtlVersion, "128.255.0-1--2147483648");
}

TEST(Identify, RejectsAnyVendorButTheExactText) {
  // Pack reads twelve bytes, so the last case ends in the literal's embedded NUL where the exact
  // text has its final letter.
  for (const char* vendor : {"CorvalithCpu", "corvalithCPU", "GenuineIntel", "CorvalithCP\0"}) {
    SCOPED_TRACE(vendor);
    CpuidRaw raw = GoodRaw();
    SetVendor(raw, vendor);
    ProcessorInfo info;
    ProcessorState state;
    SetupOutcome outcome = IdentifyProcessor(raw, info, state);
    EXPECT_EQ(outcome.kind, SetupOutcome::Kind::WrongVendor);
    EXPECT_TRUE(outcome.endsProcess);
    // Nothing else is decoded once the vendor is wrong.
    EXPECT_EQ(info.cpuId, "");
  }
  // The exact text, packed the same way, is accepted.
  CpuidRaw raw = GoodRaw();
  SetVendor(raw, "CorvalithCPU");
  EXPECT_TRUE(IsCorvalith(raw));
}

TEST(Identify, VendorWordsAreReadInTheOrderEbxEdxEcx) {
  CpuidRaw raw = GoodRaw();
  // Swapping the ecx and edx words is enough to fail the vendor check.
  std::swap(raw[CpuidRaw::Vendor].ecx, raw[CpuidRaw::Vendor].edx);
  ProcessorInfo info;
  ProcessorState state;
  EXPECT_EQ(IdentifyProcessor(raw, info, state).kind, SetupOutcome::Kind::WrongVendor);
}

// The model nibble is bits 20..23 of the revision ebx; 0x010F0204 has its lower nibble set to show
// that only bits 20..23 count. A zero nibble gives table A and ZN2720 at 512 KB, ZN2710 otherwise.
// Any nonzero nibble gives table B and ZN2730 at 512 KB, ZN2715 otherwise.
TEST(Identify, ModelTextAndVoltageTableFollowNibbleAndCacheSize) {
  struct Case {
    uint32_t revisionBytes;
    uint32_t l2;
    const char* type;
    VoltageTable table;
  };
  const Case cases[] = {
      {0x010F0204, 512, "ZN2720", VoltageTable::A},  // nibble 0
      {0x01300204, 512, "ZN2730", VoltageTable::B},
      {0x01000204, 256, "ZN2710", VoltageTable::A},
      {0x00100000, 256, "ZN2715", VoltageTable::B},
      {0xFFF00000, 1024, "ZN2715", VoltageTable::B},  // only 512 is the large row
      {0x00000000, 0, "ZN2710", VoltageTable::A},
      {0x00000000, 0xFFFF, "ZN2710", VoltageTable::A},  // the widest the leaf gives
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    CpuidRaw raw = GoodRaw();
    raw[CpuidRaw::Revision].ebx = c.revisionBytes;
    // The cache size is taken from the top 16 bits of ecx; the low 16 are filled with ones to
    // prove they are ignored.
    raw[CpuidRaw::L2Cache].ecx = (c.l2 << 16) | 0xFFFF;
    ProcessorInfo info;
    ProcessorState state;
    IdentifyProcessor(raw, info, state);
    EXPECT_EQ(info.cpuType, c.type);
    EXPECT_EQ(info.l2CacheKbytes, c.l2);
    EXPECT_EQ(state.voltageTable, c.table);
  }
}

TEST(Identify, BrandChunksEndAtTheirFirstNul) {
  CpuidRaw raw = GoodRaw();
  SetBrandChunk(raw, 0, "Corvalith Zephri", 16);
  // All sixteen bytes are given, but the leading NUL ends the chunk at once.
  SetBrandChunk(raw, 1, "\0ignored text!!!", 16);  // NUL first: adds nothing
  SetBrandChunk(raw, 2, "n\0 also ignored", 16);   // ends after "n"
  ProcessorInfo info;
  ProcessorState state;
  IdentifyProcessor(raw, info, state);
  // "Corvalith Zephri" + "" + "n".
  EXPECT_EQ(info.cpuName, "Corvalith Zephrin");

  // Three full chunks without any NUL give all 48 bytes.
  SetBrandChunk(raw, 0, "0123456789abcdef", 16);
  SetBrandChunk(raw, 1, "ghijklmnopqrstuv", 16);
  SetBrandChunk(raw, 2, "wxyzABCDEFGHIJKL", 16);
  // Reusing info shows cpuName is replaced, not appended to.
  IdentifyProcessor(raw, info, state);
  EXPECT_EQ(info.cpuName, "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKL");
}

TEST(Identify, MissingVaristepIsReportedButDoesNotEndTheProcess) {
  CpuidRaw raw = GoodRaw();
  // The revision edx keeps only the step-register flag, so the Varistep bit is clear.
  raw[CpuidRaw::Revision].edx = StepRegistersFlag;
  ProcessorInfo info;
  ProcessorState state;
  SetupOutcome outcome = IdentifyProcessor(raw, info, state);
  EXPECT_EQ(outcome.kind, SetupOutcome::Kind::VaristepAbsent);
  EXPECT_FALSE(outcome.endsProcess);
  EXPECT_FALSE(state.hasVaristep);
  EXPECT_EQ(info.cpuType, "ZN2730");  // the texts are gathered all the same
}

TEST(SerialNumber, DisabledBitSkipsCpuidLeaf3) {
  Rig rig;
  CpuidRaw raw = GoodRaw();
  RecordingRegisters regs;
  // Bit 0 is set alongside the disabled bit to show extra bits do not change the result.
  regs.replyLow = SerialDisabledBit | 0x1;
  ProcessorInfo info;
  EXPECT_TRUE(ReadSerialNumber(regs, rig.cpuid, raw, info).IsOk());
  EXPECT_TRUE(info.serialDisabled);
  EXPECT_EQ(info.serialNumber, "");
  EXPECT_TRUE(rig.cpuid.leaves.empty());
  ASSERT_EQ(regs.calls.size(), 1u);
  EXPECT_FALSE(regs.calls[0].write);
  // The read carries filler words 256 and 256.
  EXPECT_EQ(regs.calls[0].msr, 0x119u);
  EXPECT_EQ(regs.calls[0].low, 256u);
  EXPECT_EQ(regs.calls[0].high, 256u);
}

TEST(SerialNumber, EnabledSerialIsThreeWordsOfLeaf3) {
  Rig rig;
  CpuidRaw raw = GoodRaw();
  RecordingRegisters regs;
  // All bits but the disabled bit are set, in both words, so only that bit can decide.
  regs.replyLow = ~SerialDisabledBit;  // every other bit is irrelevant
  regs.replyHigh = 0xFFFFFFFF;
  ProcessorInfo info;
  EXPECT_TRUE(ReadSerialNumber(regs, rig.cpuid, raw, info).IsOk());
  // The text is "0x" and 24 lowercase hex digits: the signature word (as in cpuId), then the
  // serial leaf's ecx, then its edx.
  EXPECT_EQ(info.serialNumber, "0x000005431a2b3c4d5e6f7081");
  EXPECT_EQ(rig.cpuid.leaves, std::vector<uint32_t>{LeafSerialNumber});
  // The serial leaf is stored into the raw record passed in.
  EXPECT_EQ(raw[CpuidRaw::SerialNumber].edx, 0x5E6F7081u);
}

TEST(SerialNumber, RefusedReadEndsSetUp) {
  Rig rig;
  CpuidRaw raw = GoodRaw();
  RecordingRegisters regs;
  regs.refuse = true;
  ProcessorInfo info;
  ExpectRefused(ReadSerialNumber(regs, rig.cpuid, raw, info));
  EXPECT_EQ(info.serialNumber, "");
  EXPECT_TRUE(rig.cpuid.leaves.empty());
}

TEST(Policy, LowWordDecidesAndTheRequestCarries256And0) {
  RecordingRegisters regs;
  bool performance = false;
  // Only the top bit of the low word is set here.
  regs.replyLow = 0x80000000;
  EXPECT_TRUE(ReadPolicy(regs, performance).IsOk());
  EXPECT_TRUE(performance);
  regs.replyLow = 0;
  // The high word is nonzero yet the result is false, so only the low word decides.
  regs.replyHigh = 1;
  EXPECT_TRUE(ReadPolicy(regs, performance).IsOk());
  EXPECT_FALSE(performance);
  ASSERT_EQ(regs.calls.size(), 2u);
  EXPECT_FALSE(regs.calls[0].write);
  EXPECT_EQ(regs.calls[0].msr, 0x80868011u);
  EXPECT_EQ(regs.calls[0].low, 256u);
  EXPECT_EQ(regs.calls[0].high, 0u);

  regs.refuse = true;
  performance = true;
  ExpectRefused(ReadPolicy(regs, performance));
  // A refused read leaves the output flag as it was.
  EXPECT_TRUE(performance);
}

}  // namespace
