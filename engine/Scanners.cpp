#include "Scanners.h"

namespace kavro {

TScanner ScannerFor(TSourceLanguage Language) {
    switch (Language) {
    case slAssembler: return ConvertAssembler;
    case slCpp: return ConvertCpp;
    case slJava: return ConvertJava;
    case slJavaScript: return ConvertJavaScript;
    case slPascal: return ConvertPascal;
    case slVBScript: return ConvertVBScript;
    case slVisualBasic: return ConvertVisualBasic;
    case slText: return ConvertText;
    default: return nullptr;
    }
}

} // namespace kavro
