// The resources every window exe carries besides the dialogs: the manifest, the version block,
// the icons and the tray menu.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "resources/ProductVersion.h"
#include "resources/resource.h"

namespace {

// A null module means the test executable itself; a missing resource gives an empty string, which
// the tests check with ASSERT_FALSE.
std::string ResourceBytes(LPCSTR name, LPCSTR type) {
  HRSRC found = ::FindResourceA(nullptr, name, type);
  if (found == nullptr) return std::string();
  const char* data = static_cast<const char*>(::LockResource(::LoadResource(nullptr, found)));
  // Copies exactly SizeofResource bytes, embedded zero bytes included, which the UTF-16 searches
  // depend on.
  return std::string(data, ::SizeofResource(nullptr, found));
}

// Each character is followed by a zero byte, which is UTF-16 little-endian only for 7-bit
// characters.
std::string Utf16(const std::string& text) {
  std::string wide;
  for (char c : text) {
    wide += c;
    wide += '\0';
  }
  return wide;
}

TEST(UiResources, ManifestAsksForCommonControls6AsInvokerAndNoDpiAwareness) {
  const std::string manifest =
      ResourceBytes(MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24));  // RT_MANIFEST
  ASSERT_FALSE(manifest.empty());
  EXPECT_NE(manifest.find("name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\""),
            std::string::npos);
#ifdef _WIN64
  const char* const arch = "processorArchitecture=\"amd64\" publicKeyToken=\"6595b64144ccf1df\"";
#else
  const char* const arch = "processorArchitecture=\"x86\" publicKeyToken=\"6595b64144ccf1df\"";
#endif
  EXPECT_NE(manifest.find(arch), std::string::npos);
  EXPECT_NE(manifest.find("level=\"asInvoker\""), std::string::npos);
  EXPECT_EQ(manifest.find("dpiAware"), std::string::npos);
  EXPECT_EQ(manifest.find("dpiAwareness"), std::string::npos);
  const std::string version = "version=\"" + std::to_string(VS_VERSION_MAJOR) + "." +
                              std::to_string(VS_VERSION_MINOR) + ".0.0\"";
  EXPECT_NE(manifest.find(version), std::string::npos) << version;
}

TEST(UiResources, VersionBlockNamesTheProductTheMakerAndTheBuildsVersion) {
  // Resource type 16 is RT_VERSION.
  const std::string version = ResourceBytes(MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(16));
  ASSERT_FALSE(version.empty());
  const std::string signature("\xBD\x04\xEF\xFE", 4);
  // The fixed file info starts with its signature field, so finding these bytes finds where the
  // structure starts.
  const size_t fixed = version.find(signature);
  ASSERT_NE(fixed, std::string::npos);
  VS_FIXEDFILEINFO info = {};
  // The whole structure must lie inside the block before it is copied out.
  ASSERT_LE(fixed + sizeof info, version.size());
  memcpy(&info, version.data() + fixed, sizeof info);
  // The MS word holds the major number in its high half and the minor number in its low half; 2.5
  // gives 0x00020005.
  const DWORD built = static_cast<DWORD>(VS_VERSION_MAJOR) << 16 | VS_VERSION_MINOR;
  EXPECT_EQ(info.dwFileVersionMS, built);
  EXPECT_EQ(info.dwProductVersionMS, built);
  for (const char* key : {"FileVersion", "ProductVersion"}) {
    // The key, its terminator and padding, then the value.
    size_t value = version.find(Utf16(key));
    ASSERT_NE(value, std::string::npos) << key;
    value += Utf16(key).size();
    while (value < version.size() && version[value] == '\0') ++value;
    EXPECT_EQ(version.compare(value, Utf16(VS_VERSION).size(), Utf16(VS_VERSION)), 0) << key;
  }
  EXPECT_EQ(info.dwFileType, static_cast<DWORD>(VFT_APP));
  EXPECT_NE(version.find(Utf16("CompanyName")), std::string::npos);
  EXPECT_NE(version.find(Utf16("Corvalith")), std::string::npos);
  EXPECT_NE(version.find(Utf16("ProductName")), std::string::npos);
  EXPECT_NE(version.find(Utf16("Varistep Monitor")), std::string::npos);
}

TEST(UiResources, EveryIconHasA32And16PixelImageIn16Colours) {
  for (int id : {IDI_APPLICATION_ICON, IDI_SPEED_1, IDI_SPEED_2, IDI_SPEED_3, IDI_SPEED_4,
                 IDI_SPEED_5, IDI_SPEED_6, IDI_SPEED_7, IDI_SPEED_IDLE}) {
    SCOPED_TRACE(id);
    // Resource type 14 is RT_GROUP_ICON.
    const std::string group = ResourceBytes(MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(14));
    // A 6-byte header followed by two 14-byte entries makes 34 bytes.
    ASSERT_EQ(group.size(), 6u + 2 * 14u);  // header and two entries
    const auto* bytes = reinterpret_cast<const unsigned char*>(group.data());
    // The low byte of the header's image count.
    EXPECT_EQ(bytes[4], 2);
    for (int entry = 0; entry < 2; ++entry) {
      // The first entry is expected at 32 pixels and the second at 16.
      const unsigned char* e = bytes + 6 + 14 * entry;
      const int size = entry == 0 ? 32 : 16;
      EXPECT_EQ(e[0], size);
      EXPECT_EQ(e[1], size);
      // The bit count sits at bytes 6 and 7 of the entry; 4 bits a pixel gives 16 colours.
      EXPECT_EQ(e[6] | e[7] << 8, 4);  // bits per pixel
    }
    for (int size : {16, 32}) {
      // LR_SHARED leaves the handle to the system, so the test does not destroy it.
      HANDLE icon = ::LoadImageA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(id), IMAGE_ICON,
                                 size, size, LR_SHARED);
      EXPECT_NE(icon, nullptr) << size;
    }
  }
}

// One line per item of a menu and its sub-menus, depth first: depth, position, then the command
// id, "popup" or "separator", and the text.
void Flatten(HMENU menu, int depth, std::vector<std::string>& lines) {
  for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
    char text[64] = {};
    MENUITEMINFOA item = {};
    item.cbSize = sizeof item;
    item.fMask = MIIM_FTYPE | MIIM_ID | MIIM_SUBMENU | MIIM_STRING;
    item.dwTypeData = text;
    // cch is the size of the buffer, so a longer item text is cut to fit.
    item.cch = sizeof text;
    ASSERT_TRUE(::GetMenuItemInfoA(menu, static_cast<UINT>(i), TRUE, &item));
    // The separator flag is checked first and a sub-menu second; every other item is shown by its
    // command id.
    std::string kind = (item.fType & MFT_SEPARATOR) != 0 ? "separator"
                       : item.hSubMenu != nullptr        ? "popup"
                                                         : std::to_string(item.wID);
    // For example, the third item at depth 1 gives "1 2 popup &Varistep Mode Selection".
    lines.push_back(std::to_string(depth) + " " + std::to_string(i) + " " + kind + " " + text);
    // Each sub-menu's items follow their popup line at one level deeper.
    if (item.hSubMenu != nullptr) Flatten(item.hSubMenu, depth + 1, lines);
  }
}

TEST(UiResources, TrayMenuHoldsEveryItemWithItsMnemonicAndCommand) {
  HMENU menu = ::LoadMenuA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(134));
  ASSERT_NE(menu, nullptr);
  std::vector<std::string> lines;
  Flatten(menu, 0, lines);
  const std::vector<std::string> expected = {
      "0 0 popup _POPUP_",
      "1 0 32771 &Show Varistep Monitor",
      "1 1 separator ",
      "1 2 popup &Varistep Mode Selection",
      "2 0 32776 Per&formance",
      "2 1 32777 &Economy",
      "2 2 32781 &Automatic (AC / Battery)",
      "2 3 32779 Manual &Selection...",
      "1 3 32780 CPU &Information...",
      "1 4 32782 Step &Statistics...",
      "1 5 32772 &Properties...",
      "1 6 32778 &Help...",
      "1 7 32773 &About...",
      "1 8 separator ",
      "1 9 32774 &Close",
  };
  // Order, depth and text must all match, so any moved, added or renamed item fails the test.
  EXPECT_EQ(lines, expected);
  ::DestroyMenu(menu);
}

}  // namespace
