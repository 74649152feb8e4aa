// The INI reader and the settings: any kavro.ini is read without a crash, and what is read
// survives being written back and read again.
#include "FuzzSupport.h"

#include "base/IniFile.h"
#include "settings/Settings.h"

#include <cstdlib>

using namespace kavro;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const testing::TempDir folder;
    const std::string path = folder / "kavro.ini";
    testing::WriteFile(path, std::string(fuzz::AsText(data, size)));

    const TSettings settings = LoadSettings(folder.Dir(), (size & 1) != 0);
    TIniFile ini(path);
    const std::string value = ini.ReadString("Obecne", "Styl zvyrazneni", "Normal");
    if (value != settings.StyleName) std::abort();
    (void)ini.ReadInteger("Konverze", "Metoda zvyrazneni", 2);
    try {
        ini.WriteString("Obecne", "Styl zvyrazneni", "Dark");
        ini.WriteInteger("Nova sekce", "Klic", -17);
    } catch (const std::exception&) {
        std::abort(); // no line break in any of them
    }
    testing::WriteFile(path, ini.Text());
    const TIniFile again(path);
    if (again.ReadString("Obecne", "Styl zvyrazneni", "") != "Dark" ||
        again.ReadInteger("Nova sekce", "Klic", 0) != -17)
        std::abort();
    return 0;
}
