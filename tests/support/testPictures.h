#pragma once

// Where tests leave the pictures a person looks at afterwards: <root>/<test program>/<name>.png.
// The root is the folder named by KORVANE_TEST_PICTURES when that is set, else test-shots in the
// build tree; the program's own folder is made on first use. A test never picks a folder of its
// own, so a fresh machine and a busy one see the same files in the same place.

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>
#include <QString>

#if __has_include(<QWidget>)
#include <QWidget>
#endif

namespace korvane::test {

// The folder holding every test program's pictures.
inline QString testPictureRoot()
{
    if (const QString chosen = qEnvironmentVariable("KORVANE_TEST_PICTURES"); !chosen.isEmpty())
        return QDir::cleanPath(chosen);
#ifdef KORVANE_TEST_PICTURE_ROOT
    return QStringLiteral(KORVANE_TEST_PICTURE_ROOT);
#else
    return QDir::current().absoluteFilePath(QStringLiteral("test-shots"));
#endif
}

// This test's picture folder, made when missing; empty when it cannot be made.
inline QString testPictureFolder()
{
    // A shared test program names the test it runs (support/testEntry.cpp).
    QString program = qEnvironmentVariable("KORVANE_TEST_NAME");
    if (program.isEmpty())
        program = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    if (program.isEmpty())
        program = QCoreApplication::applicationName();
    if (program.isEmpty())
        program = QStringLiteral("unnamed");
    const QString folder = QDir(testPictureRoot()).absoluteFilePath(program);
    if (!QDir().mkpath(folder)) {
        qWarning().noquote() << "cannot make the test picture folder" << folder;
        return {};
    }
    return folder;
}

// Where the picture `name` (without ".png") of this test program goes.
inline QString testPicturePath(const QString &name)
{
    const QString folder = testPictureFolder();
    if (folder.isEmpty())
        return {};
    return QDir(folder).filePath(name + QStringLiteral(".png"));
}

// Writes `image` as the picture `name`; false, with a warning naming the file, when it was not
// written (an empty image included).
inline bool saveTestPicture(const QImage &image, const QString &name)
{
    const QString path = testPicturePath(name);
    if (path.isEmpty())
        return false;
    if (image.isNull() || !image.save(path, "PNG")) {
        qWarning().noquote() << "cannot write the test picture" << path;
        return false;
    }
    return true;
}

inline bool saveTestPicture(const QPixmap &pixmap, const QString &name)
{
    return saveTestPicture(pixmap.toImage(), name);
}

#if __has_include(<QWidget>)
// The widget as it is drawn now, written as the picture `name`.
inline bool saveTestPicture(QWidget *widget, const QString &name)
{
    if (!widget) {
        qWarning().noquote() << "no widget to picture as" << name;
        return false;
    }
    return saveTestPicture(widget->grab(), name);
}
#endif

} // namespace korvane::test
