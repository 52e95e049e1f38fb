#include "core/views/CommitRedraw.h"

namespace korvex {

TCommitRedraw RedrawAtCommit(const TShownSpan& shown, const std::optional<QDateTime>& newestBefore,
                             const std::optional<QDateTime>& newestAfter, const QDateTime& now)
{
    const bool heldNewest = shown.holds(newestBefore.value_or(now));
    if (heldNewest && newestAfter && !shown.holds(*newestAfter))
        return TCommitRedraw::MoveToNewest;
    if (heldNewest || (newestAfter && shown.holds(*newestAfter)))
        return TCommitRedraw::Redraw;
    return TCommitRedraw::StayPut;
}

} // namespace korvex
