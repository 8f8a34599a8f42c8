/*
 * Turns the code that ends a run into the fixed Turkish sentence for the user. The texts are
 * string literals, so the returned pointer stays valid for the whole run and must not be freed.
 */
#include "exitCodes.h"

namespace korvane::updater {

const char *exitCodeText(UpdaterExitCode code)
{
    // There is no default case, so a compiler that checks switches over enumerations can point out
    // a new code that has no text yet.
    switch (code) {
    case UpdaterExitCode::Success:
        return "";
    case UpdaterExitCode::MissingParameters:
        return "Güncelleme parametreleri eksik.";
    case UpdaterExitCode::UnsafeFolders:
        return "Güncelleme klasörleri güvenli değil.";
    case UpdaterExitCode::InvalidProcessId:
        return "Korvane süreç numarası geçersiz.";
    case UpdaterExitCode::IncompletePackage:
        return "Hazırlanan release paketi eksik.";
    case UpdaterExitCode::ApplicationStillRunning:
        return "Korvane kapatılamadığı için güncelleme uygulanmadı.";
    case UpdaterExitCode::BackupFailed:
        return "Mevcut sürüm yedeklenemedi. Güncelleme yapılmadı.";
    // This text tells the user that the backup folder was kept, so a run that ends with this code
    // must leave it in place.
    case UpdaterExitCode::InstallAndRollbackFailed:
        return "Güncelleme başarısız ve otomatik geri alma tamamlanamadı. Yedek klasör korunmuştur.";
    case UpdaterExitCode::InstallFailedRolledBack:
        return "Güncelleme uygulanamadı; eski sürüm geri yüklendi.";
    case UpdaterExitCode::VerifyAndRollbackFailed:
        return "Yeni sürüm doğrulanamadı ve rollback tamamlanamadı.";
    case UpdaterExitCode::VerifyFailedRolledBack:
        return "Yeni sürüm doğrulanamadı; eski sürüm geri yüklendi.";
    case UpdaterExitCode::StartFailed:
        return "Güncelleme tamamlandı ancak Korvane otomatik açılamadı. Uygulamayı kısayoldan yeniden "
               "açabilirsiniz.";
    case UpdaterExitCode::ElevationFailed:
        return "Güncelleme için Windows yönetici izni alınamadı. Korvane değiştirilmedi.";
    case UpdaterExitCode::NotWritableElevated:
        return "Yönetici yetkisine rağmen kurulum klasörüne yazılamıyor.";
    }
    // Reached by a number cast to the enumeration without being one of its values; the text is
    // then empty, just as for success.
    return "";
}

} // namespace korvane::updater
