#pragma once

#include "core/navigator.h"
#include "services/offline/offlineModels.h"

#include <QString>
#include <QStringList>

namespace korvane {

// The reset token of a start-up location whose fragment holds "sifre-sifirla" and a `token`
// query parameter ("#/sifre-sifirla?token=…" or without the leading "/"); "" otherwise.
QString readResetTokenFromUrl(const QString &location);

// On this platform the reset link arrives as a start-up argument: the first argument that
// carries a fragment is taken as the start-up location.
QString startupLocationFromArguments(const QStringList &arguments);

// A notice the start-up shows over the first screen.
struct StartupNotice
{
    QString title;
    QString message;
};

// The offline database could not be used: set aside (the changes waiting in it cannot be sent;
// the user learns how many and where the file is), or left where it is (offline work is off
// until it can be used; the user learns why: another program holds it, its folder cannot be
// written, the disk is full).
StartupNotice unusableOfflineDatabaseNotice(const UnusableStoreFile &file);

// A later start found the program that holds this profile open but not answering (frozen):
// this start ends, and the user learns why nothing else opens.
StartupNotice unansweredFirstProgramNotice();

// The first screen: the reset page for a token, the workspace for a (possibly unchecked)
// restored session, otherwise the sign-in page.
PageKind firstPage(bool sessionRestored, const QString &resetToken);

} // namespace korvane
