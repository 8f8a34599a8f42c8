#pragma once

#include "core/navigator.h"

#include <QString>
#include <QStringList>

namespace korvane {

// The reset token of a start-up location whose fragment holds "sifre-sifirla" and a `token`
// query parameter ("#/sifre-sifirla?token=…" or without the leading "/"); "" otherwise.
QString readResetTokenFromUrl(const QString &location);

// On this platform the reset link arrives as a start-up argument: the first argument that
// carries a fragment is taken as the start-up location.
QString startupLocationFromArguments(const QStringList &arguments);

// The first screen: the reset page for a token, the workspace for a (possibly unchecked)
// restored session, otherwise the sign-in page.
PageKind firstPage(bool sessionRestored, const QString &resetToken);

} // namespace korvane
