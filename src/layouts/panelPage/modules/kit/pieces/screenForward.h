#pragma once

// The widgets and pieces a module screen or dialog names in its header, declared once: a header
// that only holds pointers to them includes this instead of listing them again. The parts of the
// workspace (the core and the families) come with it.

#include "cli/panelCli/workspaceParts.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace korvane {

class DatePicker;
class ModuleTabStrip;
class NoticeBox;
class PanelModuleHeader;
class PanelPrimaryButton;
class PanelSpinner;
class PanelStatusBadge;
class PanelTextField;
class RetrySafeActionKey;
class SmartDataTable;

} // namespace korvane
