/*
 * Keeps the Czech message texts in a table indexed by Msg and hands them out in Windows-1250, the
 * form in which they serve as translation keys. A text is looked up by its Msg, may then be
 * translated, and last gets its argument put in; for a count of files, the plural form is chosen
 * before the lookup. The table is tied to the enum by position alone: a surplus text does not
 * compile, but a lacking one leaves an empty text at the end, and a forgotten comma joins two
 * texts and shifts those after them.
 */
#include "Messages.h"

#include "base/Codepage.h"

#include <array>
#include <mutex>
#include <string_view>

namespace kavro {
namespace {

// The texts as this source file holds them (UTF-8), in the order of Msg.
constexpr std::array<std::string_view, static_cast<int>(Msg::Count)> Utf8Texts{
    "Nový styl",
    "Zadejte jméno nového stylu",
    "Chyba: Styl s tímto jménem už existuje!",
    "Přejmenovat styl",
    "Zadejte nové jméno stylu",
    "Opravdu chcete smazat tento styl ?",
    "Chyba: Jméno stylu nesmí být prázdné ani obsahovat znak „/“!",
    "Při konverzi se vyskytly chyby. Některé soubory nebyly zkonvertovány.",
    "Nepovedlo se automaticky rozpoznat programovací jazyk. Nastavte ho ručně.",
    "Konverze přerušena.",
    "Soubor byl úspěšně zkonvertován.",
    "Zkonvertováno %d souborů.",
    "Zkonvertován %d soubor.",
    "Zkonvertovány %d soubory.",
    "%s – jen pro čtení",
    "Vyberte cílový adresář",
    "Probíhá konverze. Chcete ji přerušit a program ukončit?",
    "Stejnou stránku zapisuje soubor %s; tento soubor nebyl zkonvertován.",
    "Autodetekce;Assembler;C++;Java;JavaScript;Pascal a Delphi;VBScript;Visual Basic;Textové "
    "soubory",
    "Normální text; Klíčové slovo; Komentář; Řetězec; Číslice; Assembler",
    "NormalniText; KlicoveSlovo; Komentar; Retezec; Cislice; Assembler",
    "Include soubory",
    "Záložní soubory",
    "Všechny známé soubory",
    "Všechny soubory",
    "K provedení této operace musíte mít nainstalovaný program Vosket. Více informací v "
    "dokumentaci.",
    "Černá;Kaštanová;Zelená;Olivová;Námořnická "
    "modř;Fialová;Modrozelená;Šedá;Stříbrná;Červená;Limetková;Žlutá;Modrá;Purpurová;Azurová;Bílá;"
    "Mentolová;Nebeská modř;Krémová;Středně šedá",
    "&Jiná...",
    "d. M. yyyy",
    "Použití:",
    "kavro-cli [volby] zdroj [cíl]",
    "kavro-cli [volby] -MOREFILES soubor nebo vzor ...",
    "kavro-cli [volby] - < zdroj > cíl",
    "Volby:",
    "nezapisovat nastavení ani styly",
    "další soubory jsou hromadná konverze (vzory s * a ?)",
    "cílový adresář hromadné konverze",
    "styl zvýraznění (soubor ve složce styles)",
    "jazyk rozhraní (soubor .lng ve složce jazyky)",
    "programovací jazyk: auto, asm, cpp, java, js, pascal, vbs, vb, text nebo 0 až 8",
    "formát stránek: html nebo xhtml",
    "metoda zvýraznění: tags, style nebo class",
    "kódování zdrojových souborů: auto, cp1250 nebo utf8",
    "počet souběžných konverzí hromadné konverze",
    "vypsat tuto nápovědu",
    "vypsat název a verzi",
    "Neznámá volba: %s",
    "Neplatná hodnota volby: %s",
    "Chybí zdrojový soubor.",
    "Nápovědu vypíše %s.",
    "Příliš mnoho souborů: %s. Cílem je jen druhý soubor; hromadnou konverzi uvádí "
    "-MOREFILES.",
    "Styl %s neexistuje.",
    "Styly: %s",
    "Jazyk rozhraní %s neexistuje.",
    "Jazyky rozhraní: %s",
    "Žádný soubor neodpovídá: %s",
    "Stránky XHTML metodu tags nepoužívají: %s",
    "kavro-cli [volby] zdroj - > cíl",
    "Roura bez -SYNTAX se konvertuje jako prostý text.",
    "-SYNTAX bere i další jazyky, které vypíše kavro-cli --list-languages.",
    "Také --style=, --language=, --dir=, --syntax=, --format=, --method=, --encoding=, --jobs= "
    "(hodnota i jako další argument: --style Dark), --morefiles, --readonly, -q a --quiet, "
    "--help, --version; -- ukončuje volby.",
    "nevypisovat zprávy o úspěchu",
    "Platné hodnoty: %s",
    "Platné hodnoty: čísla od 1 do %d",
    "Chybí hodnota volby %s",
    "Adresář %s neexistuje.",
    "%s není adresář.",
    "%s: programovací jazyk nebyl rozpoznán; zadejte ho volbou --syntax=.",
    "Nelze zapisovat na standardní výstup",
    "Nelze otevřít %s",
    "Nelze číst %s",
    "Nelze zapisovat do %s",
    "Nelze vytvořit %s",
    "„%s“ není platné celé číslo",
    "řádek %s",
    "„%s“ není platné číslo",
    "„%s“ není platný styl okraje",
    "Nelze číst standardní vstup",
    "je to zdrojový soubor",
    "je to existující soubor, který není stránkou, a ten se nikdy nepřepisuje",
    "vede k souboru %s, který není stránkou, a ten se nikdy nepřepisuje",
    "soubor nebo adresář neexistuje",
    "přístup odepřen",
    "operace není povolena",
    "je to adresář",
    "není adresář",
    "na zařízení není volné místo",
    "disková kvóta je vyčerpána",
    "systém souborů je jen pro čtení",
    "příliš mnoho úrovní symbolických odkazů",
    "jméno souboru je příliš dlouhé",
    "chyba vstupu nebo výstupu",
    "soubor je příliš velký",
    "kavro [volby] [zdroj [cíl]]",
    "kavro [volby] -MOREFILES soubor nebo vzor ...",
    "Soubory uvedené na příkazovém řádku se hned zkonvertují a program pak skončí.",
    "Soubor stylu %s se nepodařilo přečíst, a proto zůstává, jak je. Přepsat ho upraveným stylem?",
    "Chyba: Jméno stylu nesmí obsahovat tečku! Soubor, jehož jméno začíná tečkou, je skrytý, a "
    "jméno stylu končí před první tečkou jména jeho souboru.",
    "Chyba: Jméno stylu je příliš dlouhé! Jméno jeho souboru smí mít nejvýše %d bajtů.",
    "Chyba: Jméno stylu obsahuje znak, který kódování Windows-1250 nezná!",
    "Nastavení nebylo načteno, platí výchozí hodnoty: %s",
    "Soubor %s neexistuje.",
    "%s není obyčejný soubor.",
    "soubor je větší než 1 MiB",
    "Soubor je větší než 4 MiB, a proto je tu jen jeho začátek.",
    "Stránka je ve schránce.",
    "Ve schránce není žádný text.",
    "Text ze schránky je převedený zpět ve schránce.",
    "Zadejte soubor, který chcete zkonvertovat.",
    "Tmavý partner %s mezi styly není, stránky jsou bez tmavých pravidel.",
    "Tmavý partner se nepoužije, stránky jsou bez tmavých pravidel: %s",
    "pravidla pro tisk v listu stylů (metoda CSS class)",
    "(žádný)",
    "kontrast %s:1",
    "pod 4,5:1, špatně čitelné",
    "Systémová barva se na stránce kreslí jako %s.",
    "Další jazyky",
    "číslo a kotva L<n> na začátku každého řádku",
    "tabulátory jako mezery po N sloupcích (1 až 16)",
    "jen prvek <pre> bez hlavičky, k vložení do jiné stránky",
    "jen styl CSS stránek (metoda class), na výstup nebo do souboru .css",
    "Volbu %s nelze spojit s hromadnou konverzí.",
    "je to existující soubor, který není stylem CSS, a ten se nikdy nepřepisuje",
    "vede k souboru %s, který není stylem CSS, a ten se nikdy nepřepisuje",
    "Volba %s bere nejvýš jeden soubor, svůj cíl.",
};

} // namespace

// The id has to be below Msg::Count, since it indexes the arrays unchecked. The returned reference
// stays valid until the program's static objects are destroyed, because the elements do not move
// and are written once.
const std::string& MessageText(Msg id) {
    // Each text is brought into the code page when it is first asked for: a conversion that shows
    // one message does not convert all of them at start.
    constexpr auto count = static_cast<std::size_t>(Msg::Count);
    static std::array<std::string, count> texts;
    // One flag for each text: threads that ask for different messages do not wait for one another,
    // while those that ask for the same one wait until its conversion is done.
    static std::array<std::once_flag, count> converted;
    const auto i = static_cast<std::size_t>(id);
    // If the conversion throws, the flag stays unset and the next request tries again. A character
    // that the code page lacks would be replaced, and the key would then no longer match the
    // language files, so new texts should keep to Windows-1250.
    std::call_once(converted[i],
                   [i] { texts[i] = Utf8ToCp1250(Utf8Texts[i], Unmappable::QuestionMark); });
    // Reading without a lock is enough here, because call_once makes the finished write visible to
    // each thread that returns from it.
    return texts[i];
}

// The whole number decides, not its last digit: 1 gives the first form, 3 the second, and 0, 5 and
// 22 the general one. The three forms contain "%d", so the count still has to be put in with the
// directive 'd'.
Msg FilesConvertedMessage(long long count) {
    if (count == 1) return Msg::FilesConvertedOne;
    if (count >= 2 && count <= 4) return Msg::FilesConvertedFew;
    return Msg::FilesConverted;
}

// For example, "kontrast %s:1" with 's' and "4,5" gives "kontrast 4,5:1". A text without the
// directive comes back without the value, and no error is reported, so a translation that lost its
// "%s" still shows.
std::string FormatMessageArg(std::string_view text, char directive, std::string_view value) {
    std::string out;
    // Enough for the longest result: the value replaces two characters, and "%%" shrinks to one.
    out.reserve(text.size() + value.size());
    bool used = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The bound keeps the look at the next character inside the text; a single "%" at the very
        // end is copied as it is.
        if (text[i] == '%' && i + 1 < text.size()) {
            // Tested before the directive, so "%%s" yields a literal "%s" and leaves the argument
            // for a later directive, while "%%%s" yields "%" followed by the value.
            if (text[i + 1] == '%') {
                out += '%';
                ++i;
                continue;
            }
            if (text[i + 1] == directive && !used) {
                // The value goes straight to the output and is not scanned again, so a file name
                // that contains "%s" or "%%" appears unchanged.
                out += value;
                used = true;
                // Steps over the directive's letter; the loop's own increment then passes the
                // second of the two characters.
                ++i;
                continue;
            }
        }
        // For an unknown sequence such as "%x" this copies the "%" alone, and the next round
        // copies the letter. A second "%s" takes the same way once the argument is used.
        out += text[i];
    }
    return out;
}

} // namespace kavro
