#pragma once

#include "layouts/panelPage/modules/workspace/workspaceAreaGuard.h"

#include "core/json.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

// The digital tool screen's decisions: which addresses may be shown and opened, what the toolbar
// says and how tall the tool area is.
namespace korvane {

// The three tool hosts fixed in the build; the catalogue's `toolUrl` values live on them.
QStringList korvaneDigitalToolHosts();

// The address when it is https on one of the tool hosts (scheme and host compared in lower
// case, the host exactly: a further sub-domain does not match); none otherwise. Path, query,
// port and user information are not looked at.
std::optional<QUrl> trustedKorvaneDigitalToolUri(const QString &text);
// The host of the trusted address; "" when the address is not trusted.
QString korvaneDigitalToolHostLabel(const QString &text);

// The entry's `title`, "Korvane Aracı" without one; its `toolUrl`, "" without one.
QString digitalToolTitle(const Json &entry);
QString digitalToolAddress(const Json &entry);

// Below 720 of available width the toolbar folds into two lines.
bool digitalToolCompact(int availableWidth);
// The window height less the room around the tool area, held between 500 and 980.
int digitalToolAreaHeight(int windowHeight, bool compact);

// What the embedded view says in a client that cannot show web content.
QString digitalToolUnsupportedText(const QString &title);

} // namespace korvane
