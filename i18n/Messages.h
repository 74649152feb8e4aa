// Every message text the code passes to TranslateText. The Czech text is the key under which the
// language files translate it, so it must match the template item exactly.
#pragma once

#include <string>
#include <string_view>

namespace kavro {

enum class Msg : int {
    // Settings dialog: style management.
    NewStyleTitle,
    NewStylePrompt,
    StyleExists,
    RenameStyleTitle,
    RenameStylePrompt,
    DeleteStyleConfirm,
    StyleNameInvalid,
    // Conversion commands: the final messages.
    ConversionErrors,
    LanguageNotRecognised,
    ConversionCancelled,
    FileConverted,
    FilesConverted,    ///< one %d: the count; the form of 0 and of 5 files or more
    FilesConvertedOne, ///< one %d: the count; the form of 1 file
    FilesConvertedFew, ///< one %d: the count; the form of 2 to 4 files
    // The main window.
    ReadOnlyTitle,     ///< one %s: the window's caption, in read-only mode
    ChooseTargetDir,   ///< the title of the target folder's picker
    CancelAndQuit,     ///< Exit while a conversion runs
    SamePageWrittenBy, ///< one %s: the batch's earlier source that writes the page
    // Lists split by the refresh after translation (";" between the parts).
    SourceLanguageList,    ///< 9 parts: the language chooser
    HighlightCategoryList, ///< 6 parts: the settings dialog's category list
    ClassNameList,         ///< 6 parts: the CSS class names
    // Open-dialog filter descriptions.
    IncludeFiles,
    BackupFiles,
    AllKnownFiles,
    AllFiles,
    // Language editor.
    EditorMissing,
    // The colour selectors' palette.
    PaletteColorList, ///< 20 parts: the names of the plain colours
    PaletteOther,     ///< the choice that opens the colour dialog
    // The About dialog.
    CompletionDateFormat, ///< the completion date's form: "d", "M" or "MMMM", "yyyy" (Qt's letters)

    // kavro-cli.
    CliUsage,       ///< "Použití:" heading
    CliUsageSingle, ///< the single-file form
    CliUsageBatch,  ///< the batch form
    CliUsagePipe,   ///< the pipe form
    CliOptions,     ///< "Volby:" heading
    CliOptReadOnly,
    CliOptMoreFiles,
    CliOptDir,
    CliOptStyle,
    CliOptLanguage,
    CliOptSyntax,
    CliOptFormat,
    CliOptMethod,
    CliOptEncoding,
    CliOptJobs,
    CliOptHelp,
    CliOptVersion,
    CliUnknownOption, ///< one %s: the argument
    CliBadValue,      ///< one %s: the argument
    CliNoSource,
    CliSeeHelp,          ///< one %s: the help option
    CliTooManyFiles,     ///< one %s: the third file argument
    CliNoSuchStyle,      ///< one %s: the style name
    CliStylesPresent,    ///< one %s: the style names
    CliNoSuchLanguage,   ///< one %s: the language file
    CliLanguagesPresent, ///< one %s: the language files
    CliNothingMatches,   ///< one %s: the batch line
    CliXhtmlTags,        ///< one %s: the argument
    CliUsageToOutput,
    CliPipeIsText,
    CliGrammarLanguages, ///< -HELP: where the list of the grammar languages is
    CliLongForms,
    CliOptQuiet,
    CliValidValues,   ///< one %s: the valid values
    CliJobsRange,     ///< one %d: the most jobs
    CliMissingValue,  ///< one %s: the option
    CliNoSuchFolder,  ///< one %s: the folder
    CliNotAFolder,    ///< one %s: the file
    CliNotRecognised, ///< one %s: the source file
    CliOutputUnwritable,
    // The core's error forms, as kavro-cli translates them; one %s: the file.
    ErrorOpen,
    ErrorRead,
    ErrorWrite,
    ErrorCreate,
    ErrorNotInteger,     ///< one %s: the text
    ErrorLine,           ///< one %s: the line number of a language file
    ErrorNotNumber,      ///< one %s: the text
    ErrorNotBorderStyle, ///< one %s: the text
    ErrorReadInput,
    // The reasons after an error form's ": ".
    ReasonIsSource,
    ReasonExistingNonPage,
    ReasonLeadsToNonPage, ///< one %s: the file it leads to
    ReasonNoEntry,
    ReasonAccess,
    ReasonNotPermitted,
    ReasonIsDirectory,
    ReasonNotDirectory,
    ReasonNoSpace,
    ReasonQuota,
    ReasonReadOnly,
    ReasonLoop,
    ReasonNameTooLong,
    ReasonIo,
    ReasonTooLarge,
    // The desktop program's --help.
    KavroUsageSingle,
    KavroUsageBatch,
    KavroFilesConvertAndEnd,
    // Settings dialog: style files and style names.
    ReplaceUnreadStyle, ///< one %s: the style name
    StyleNameDot,
    StyleNameTooLong, ///< one %d: the most bytes a style's file name may have before ".ini"
    StyleNameUnmappable,
    SettingsUnreadable, ///< one %s: the error, naming the settings file (both programs)
    CliNoSuchFile,      ///< one %s: the batch line
    CliNotAFile,        ///< one %s: the batch line
    ReasonIniTooLarge,  ///< the reason of a settings or style file over the size limit
    // The main window's preview and clipboard commands.
    PreviewTruncated,   ///< a source over the preview's limit: only its beginning is shown
    PageCopied,         ///< the status after Copy
    ClipboardHasNoText, ///< the status when there is nothing to paste
    ClipboardConverted, ///< the status after paste, convert and copy
    NoSourceFile,       ///< the status when Copy has no source
    // Dark partners and print rules.
    DarkPartnerMissing,    ///< one %s: the partner's name
    DarkPartnerUnreadable, ///< one %s: the error, naming the partner's file
    CliOptPrintRules,
    PartnerNone,        ///< the partner chooser's entry for no partner
    ContrastRatio,      ///< one %s: the ratio's number, before ":1"
    ContrastLow,        ///< the mark of a ratio under the minimum
    SymbolicColorDrawn, ///< one %s: the colour a system colour is drawn in
    // The open dialog's entry of the grammar languages.
    OtherLanguages,
    // Line numbers, tab stops, fragments and the style sheet alone.
    CliOptLineNumbers,
    CliOptTabWidth,
    CliOptFragment,
    CliOptSheet,
    CliSheetWithBatch,      ///< one %s: the sheet option
    ReasonExistingNonSheet, ///< a --sheet target that is no style sheet
    ReasonLeadsToNonSheet,  ///< one %s: the file it leads to
    CliSheetOneTarget,      ///< one %s: the sheet option
    Count
};

/// The Czech source text of a message, in Windows-1250.
const std::string& MessageText(Msg id);

/// The message that reports `count` converted files, in the form the count takes in Czech: one
/// file, two to four, or any other number. Each language file words each form its own way (English
/// gives the last two the same text).
Msg FilesConvertedMessage(long long count);

/// The message text with its one argument put in place of the first `%` + directive ("%d" or
/// "%s"). "%%" stands for "%"; every other "%" sequence, and a second directive, stay as written.
/// Translated texts come from outside the program: they never reach printf.
std::string FormatMessageArg(std::string_view text, char directive, std::string_view value);

} // namespace kavro
