/*
 * Binds the portable interfaces to Windows: CPUID by the raw instruction, the driver through
 * CreateFileA, DeviceIoControl and CloseHandle, PCI configuration reads by port I/O, and the
 * sweep's wait by Sleep. The static asserts keep the portable constants equal to the system's
 * values, so the processor code can use them without the system headers.
 */
#include "processor/Win32Platform.h"

#include <windows.h>

#include <cpuid.h>
#include <winioctl.h>

#include "processor/ProcessorStart.h"

// The handle is cast straight to and from DeviceHandle, so the two must be the same width or bits
// would be lost.
static_assert(sizeof(DeviceHandle) == sizeof(HANDLE), "handles pass through unchanged");
// The portable copies of the system's values.
static_assert(OpenFlags9x == FILE_FLAG_DELETE_ON_CLOSE, "the system's value");
static_assert(ControlCodeNt ==
                  CTL_CODE(0x9C40u, 0xA01u, METHOD_BUFFERED, FILE_READ_ACCESS | FILE_WRITE_ACCESS),
              "the driver's control code");
static_assert(ErrorNotSupported == ERROR_NOT_SUPPORTED, "the system's value");

CpuidResult HardwareCpuid::Query(uint32_t leaf) {
  // The raw instruction, not __get_cpuid: the maker's leaves (0x8086xxxx) lie outside the
  // ranges the helper checks, and the processor answers any leaf without faulting.
  unsigned int eax = 0, ebx = 0, ecx = 0, edx = 0;
  __cpuid_count(leaf, 0, eax, ebx, ecx, edx);
  return CpuidResult{eax, ebx, ecx, edx};
}

// On failure this returns the handle CreateFileA gave; LastError must be read next, before another
// system call replaces the error.
DeviceHandle Win32DriverPort::Open(const char* path, uint32_t flagsAndAttributes) {
  HANDLE device =
      ::CreateFileA(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    OPEN_EXISTING, flagsAndAttributes, nullptr);
  return static_cast<DeviceHandle>(device);
}

uint32_t Win32DriverPort::LastError() {
  return ::GetLastError();
}

bool Win32DriverPort::Control(DeviceHandle device, uint32_t code, const void* in, uint32_t inSize,
                              void* out, uint32_t outSize, uint32_t* bytesReturned) {
  DWORD returned = 0;
  // DeviceIoControl takes a non-const input buffer, hence the cast; the byte count is passed back
  // even when the call fails.
  BOOL ok = ::DeviceIoControl(static_cast<HANDLE>(device), code, const_cast<void*>(in), inSize, out,
                              outSize, &returned, nullptr);
  if (bytesReturned != nullptr) *bytesReturned = returned;
  return ok != FALSE;
}

bool Win32DriverPort::Close(DeviceHandle device) {
  return ::CloseHandle(static_cast<HANDLE>(device)) != FALSE;
}

uint32_t PortIoPci::ReadConfigDword(uint32_t address) const {
  uint32_t value = 0;
  // The address goes to configuration address port 0xCF8, then the dword is read from data port
  // 0xCFC; the order is required.
  __asm__ __volatile__("outl %0, %w1" : : "a"(address), "Nd"(static_cast<uint16_t>(0xCF8)));
  __asm__ __volatile__("inl %w1, %0" : "=a"(value) : "Nd"(static_cast<uint16_t>(0xCFC)));
  return value;
}

// Has the SleepFn signature, so set-up can pass it as the sweep's wait.
void SleepMilliseconds(uint32_t ms) {
  ::Sleep(ms);
}
