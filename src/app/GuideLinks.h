#pragma once

#include <QString>
#include <QUrl>

namespace kelvane::app {

// What the user guide's window does with a link, an image or a page it is asked to show: the
// guide's own files are followed, web and mail links go to the desktop's browser, and everything
// else is refused with a line saying why. A page is read whole and laid out at once, so only a
// regular file of sensible size inside the guide's folder is read: a named pipe would block the
// window in open(), a device never ends, a huge file freezes it.
enum class GuideLinkKind {
    Follow,  // one of the guide's files: shown in the window
    Desktop, // http, https, mailto: opened by the desktop's own program
    Refused  // anything else: not read; why() says why
};

struct GuideLink {
    GuideLinkKind kind;
    QString why; // the line the window shows for a refused link; empty otherwise
};

// The largest file of the guide the window reads: pages and pictures are far smaller.
inline constexpr qint64 GuideFileLimit = 8 * 1024 * 1024;

// What to do with url (absolute: a relative link resolved against the page first) when the guide
// is read from folder guideFolder.
GuideLink guideLink(const QUrl& url, const QString& guideFolder);

} // namespace kelvane::app
