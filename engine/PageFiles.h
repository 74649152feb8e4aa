// The files of one page: the source, opened for reading, and the target, which is refused when
// writing it would destroy a file that is not a page, and is written beside its place or where
// it stands.
#pragma once

#include "Engine.h"
#include "PosixFiles.h"

#include "base/FileReplacement.h"

#include <string>
#include <sys/stat.h>

namespace kavro {

/// Opens the source for reading (waiting for a fifo's writer unless only regular files are
/// taken) and describes it in `info`. A folder, and with ctx.RegularSourcesOnly anything but a
/// regular file, raises EInOutError "Unable to open ...".
FileDescriptor OpenSource(const ConversionContext& ctx, const std::string& path, struct stat& info);

/// Refuses output into its own input: a regular file as both. Output into its own input would
/// grow the file for as long as there is room.
void RefuseOutputIntoInput(int inFd, int outFd);

/// What a target holds, and so which existing file it may replace.
enum class TargetKind {
    Page,       ///< ".html", ".htm", ".xhtml", ".xht" or the batch extension
    StyleSheet, ///< ".css"
};

/// The target of the page of one source. A pipe, a terminal, a device or an open file named
/// through /proc (/dev/stdout) is written as it is, and never removed; an open descriptor of this
/// process is written through, where it stands. Any other page is written beside its target and
/// put in its place once complete: until then the old target stays as it was, and a cancel or an
/// error leaves nothing behind.
class PageTarget {
public:
    /// Resolves `target`'s links and refuses it, raising EInOutError before anything is created,
    /// when it is the source (under its own name or another one) or an existing file that is not
    /// a page (or, for a style sheet, not a style sheet).
    PageTarget(const ConversionContext& ctx, const std::string& target, const std::string& source,
               const struct stat& sourceInfo, TargetKind kind = TargetKind::Page);

    /// Raises EInOutError "Unable to create ..." when the target is a folder.
    void RefuseFolder() const;

    /// Whether the page is written where the target stands rather than beside it.
    bool Direct() const { return direct_; }

    /// Opens the target for the page and returns the descriptor it is written to.
    int Open();

    /// Puts the complete page in its place, or closes a target written as it stands.
    void Finish();

private:
    [[noreturn]] void CannotCreate(int error) const;

    const ConversionContext& ctx_;
    const std::string& name_;
    const struct stat& source_;
    LinkTarget resolved_;
    bool direct_ = false;
    PendingFile page_;
    FileDescriptor directTarget_;
};

} // namespace kavro
