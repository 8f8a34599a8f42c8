#pragma once

// The workspace area's modules, each described once (moduleDescription.h): the home, the help
// centre and the digital tools; their loaders stand on the core. A new module of the area is one
// more row here.

#include "cli/panelCli/moduleDescription.h"
#include "cli/panelCli/workspaceCore.h"
#include "core/taskGroup.h"

#include <utility>
#include <vector>

namespace korvane {

KORVANE_DECLARE_MODULE_SCREEN(HelpCenterModule, WorkspaceCore)
KORVANE_DECLARE_MODULE_SCREEN(DigitalToolModule, WorkspaceCore)

// The maker's web tools that the digital-tool modules open in the browser; fixed in the build.
// Each tool has a host of its own (the digital tool screen trusts exactly these three hosts).
#define KORVANE_TOOL_URL(host) "https://" host "." KORVANE_WEB_DOMAIN "/"

// Hands each module of the area to `add`, in no particular order (the sidebar follows `place`).
template <typename Add>
void describeWorkspaceModules(Add &&add)
{
    // The home: each frame shows its own screen (the shell registers both).
    add.template module<void>({10,
                               "dashboard",
                               "Ana Sayfa",
                               "Genel",
                               "Firmanızın finans, satış, cari, stok ve e-belge durumunu anlaşılır özetlerle izleyin.",
                               "space_dashboard_outlined",
                               {},
                               true,
                               nullptr,
                               nullptr,
                               "DashboardModule",
                               true},
                              [](WorkspaceCore &f) { return f.loadDashboard(); });
    add.template module<HelpCenterModule>(
        {40,
         "yardim",
         "Yardım & Öğrenme Merkezi",
         "Genel",
         "Korvane modüllerinin ne işe yaradığını adım adım öğrenin ve sistem tutarlılık kontrollerini çalıştırın.",
         "school_outlined",
         {},
         true,
         nullptr,
         nullptr,
         "HelpCenterModule",
         true},
        [](WorkspaceCore &f) -> QCoro::Task<void> {
            if (f.hasPermission(QStringLiteral("accounting.report.read")))
                return f.runPilotConsistencyChecks(true);
            return awaitTogether({});
        });
    add.template module<DigitalToolModule>({410,
                                            "subcheck",
                                            "Ağ & Sunucu Analizi",
                                            "Korvane Araçları",
                                            "Port, DNS, WHOIS ve bağlantı analizlerini Korvane içinde çalıştırın.",
                                            "language_outlined",
                                            {},
                                            true,
                                            nullptr,
                                            KORVANE_TOOL_URL("subcheck"),
                                            "DigitalToolModule",
                                            true,
                                            true});
    add.template module<DigitalToolModule>({420,
                                            "subqr",
                                            "QR Kod Oluşturucu",
                                            "Korvane Araçları",
                                            "QR kodlarınızı Korvane içinde oluşturun.",
                                            "qr_code_2_outlined",
                                            {},
                                            true,
                                            nullptr,
                                            KORVANE_TOOL_URL("subqr"),
                                            "DigitalToolModule",
                                            true,
                                            true});
    add.template module<DigitalToolModule>({430,
                                            "subspeed",
                                            "İnternet Hız Testi",
                                            "Korvane Araçları",
                                            "İnternet bağlantı hızınızı Korvane içinde ölçün.",
                                            "speed_outlined",
                                            {},
                                            true,
                                            nullptr,
                                            KORVANE_TOOL_URL("subspeed"),
                                            "DigitalToolModule",
                                            true,
                                            true});
}

} // namespace korvane
