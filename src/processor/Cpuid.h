// CPUID as a replaceable source: every CPUID the program executes goes through CpuidSource, so
// identification and the step table run unchanged against a simulated processor.
#pragma once

#include <cstdint>

struct CpuidResult {
  uint32_t eax, ebx, ecx, edx;
};

class CpuidSource {
 public:
  virtual ~CpuidSource() = default;
  virtual CpuidResult Query(uint32_t leaf) = 0;
};

// Leaves the program reads.
constexpr uint32_t LeafExtendedVendor = 0x80000000;
constexpr uint32_t LeafSignature = 1;
constexpr uint32_t LeafSerialNumber = 3;
constexpr uint32_t LeafBrandFirst = 0x80000002;
constexpr uint32_t LeafBrandLast = 0x80000004;
constexpr uint32_t LeafL2Cache = 0x80000006;
constexpr uint32_t LeafRevision = 0x80860001;
constexpr uint32_t LeafXtlVersion = 0x80860002;
constexpr uint32_t LeafCurrentState = 0x80860007;

// The current frequency (EAX, MHz), voltage (EBX, mV) and level (ECX): a live read each time,
// by the sweep and the sampling tick, never kept.
inline CpuidResult CurrentState(CpuidSource& cpuid) {
  return cpuid.Query(LeafCurrentState);
}

inline int32_t CurrentFrequencyMHz(CpuidSource& cpuid) {
  return static_cast<int32_t>(CurrentState(cpuid).eax);
}

// The answers of the identification leaves, as the processor gave them, one slot per leaf.
// Set-up executes each leaf at most once, through ReadCpuidRaw; identification and the step
// table decode only this record. A leaf never read stays all zeros.
struct CpuidRaw {
  // In the order set-up executes the leaves: a stage reads a run of slots.
  enum Slot {
    Vendor,
    Signature,
    Revision,  // version bytes, model nibble, build and feature flags
    BrandFirst,
    BrandLast = BrandFirst + 2,
    L2Cache,
    XtlVersion,
    SerialNumber,
    SlotCount
  };

  CpuidResult answer[SlotCount] = {};

  const CpuidResult& operator[](Slot slot) const { return answer[slot]; }
  CpuidResult& operator[](Slot slot) { return answer[slot]; }
};

// The leaf behind each slot.
inline constexpr uint32_t RawLeaf[CpuidRaw::SlotCount] = {
    LeafExtendedVendor, LeafSignature, LeafRevision,   LeafBrandFirst,  LeafBrandFirst + 1,
    LeafBrandLast,      LeafL2Cache,   LeafXtlVersion, LeafSerialNumber};

// The two points of set-up that read leaves.
enum class CpuidStage {
  // Before the driver is opened: the vendor leaf, then, on the maker's processor only, every
  // other slot up to the serial number's.
  Identification,
  // Once register 0x119 has reported the serial number enabled; a disabled one is never read.
  SerialNumber,
};

// Feature flags in EDX of LeafRevision.
constexpr uint32_t VaristepFlag = 0x2;
constexpr uint32_t StepRegistersFlag = 0x8;
