#pragma once

// The widgets and builders every module screen uses: glyphs, the small status badge, the tab
// button, the reason prompt, the screens' look (fields, dropdowns, texts), the captioned fields
// and dropdowns, and the frame of a dialog's card with its closing row.

#include "core/textPrompter.h"

#include <QColor>
#include <QDialog>
#include <QIcon>
#include <QLayout>
#include <QPushButton>
#include <QWidget>

#include "components/panelComponent/widgets/panelOverlayDialog.h"
#include "components/panelComponent/widgets/panelTextField.h"
#include "layouts/panelPage/modules/kit/pieces/screenForward.h"

#include <functional>
#include <optional>
#include <vector>

class QPlainTextEdit;

namespace korvane {

struct FormChoice;

enum class ModuleGlyph {
    AccountBalance,
    AccountTree,
    Book,
    DateRange,
    AddCard,
    Filter,
    Save,
    PostAdd,
    CheckCircle,
    Receipt,
    Eye,
    Undo,
    Wallet,
    Edit,
    Delete,
    Add,
    Refresh,
};

QIcon moduleGlyph(ModuleGlyph glyph, const QColor &color);

// A short bold label (11 px) on a 12 % tint of its colour, `padding` wider and taller than its
// text, corners of `radius` (a pill when negative). Subclasses say which colour.
class TintBadge : public QWidget
{
    Q_OBJECT
public:
    TintBadge(const QString &text, QSize padding, qreal radius, QWidget *parent = nullptr);

    QString text() const { return m_text; }
    // The colour of its text, its fill a tint of it.
    QColor color() const { return ink(); }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    virtual QColor ink() const = 0;
    // How strongly the fill takes the colour.
    virtual qreal tintStrength() const { return 0.12; }
    // The text's size in pixels.
    virtual int textPixels() const { return 11; }
    void paintEvent(QPaintEvent *event) override;

private:
    QFont badgeFont() const;

    QString m_text;
    QSize m_padding;
    qreal m_radius;
};

// A small label on a light tint: green when highlighted (posted, open, active), the secondary
// text colour otherwise.
class SmallBadge : public TintBadge
{
    Q_OBJECT
public:
    SmallBadge(const QString &text, bool highlighted, QWidget *parent = nullptr);

    bool highlighted() const { return m_highlighted; }

protected:
    QColor ink() const override;

private:
    bool m_highlighted;
};

// One button of a screen's tab strip: filled primary blue when selected, outlined otherwise.
class ModuleTabButton : public QPushButton
{
    Q_OBJECT
public:
    // The icon drawn in a given colour (white when selected, the secondary text colour otherwise).
    using IconPainter = std::function<QIcon(const QColor &)>;

    ModuleTabButton(ModuleGlyph glyph, const QString &label, QWidget *parent = nullptr);
    // `paddingX`: the horizontal inner space of the button.
    ModuleTabButton(IconPainter icon, const QString &label, int paddingX, QWidget *parent = nullptr);

    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void restyle();

    IconPainter m_icon;
    int m_paddingX = 16;
    bool m_selected = false;
    bool m_restyling = false;
};

// The reason prompt: one multi-line input and "Vazgeç" / "Devam Et". "Devam Et" closes it only
// once the trimmed text has `minimumLength` characters; below that it stays open and shows
// `tooShortText` under the input (nothing at all when that is blank).
class ReasonDialog : public PanelOverlayDialog
{
    Q_OBJECT
public:
    ReasonDialog(QWidget *context, const QString &title, const QString &label, int minimumLength,
                 const QString &tooShortText = {});

    QString reason() const; // trimmed
    QPlainTextEdit *input() const { return m_input; }
    QPushButton *continueButton() const { return m_continue; }
    QPushButton *cancelButton() const { return m_cancel; }
    // Shown once "Devam Et" was pressed on a reason too short.
    QLabel *problemLabel() const { return m_problem; }
    // The line under the title (hidden while blank) and the answer button's text.
    void setMessage(const QString &message);
    void setConfirmText(const QString &text);
    QLabel *messageLabel() const { return m_message; }

private:
    QLabel *m_message = nullptr;
    QPlainTextEdit *m_input = nullptr;
    QPushButton *m_continue = nullptr;
    QPushButton *m_cancel = nullptr;
    QLabel *m_problem = nullptr;
    int m_minimumLength;
};

// Opens the reason prompt over `context`: the trimmed reason, or none when it was cancelled.
// `message` and `confirmText` as TextPromptRequest gives them.
QCoro::Task<std::optional<QString>> askReasonDialog(QWidget *context, QString title, QString label,
                                                    int minimumLength = 3, QString tooShortText = {},
                                                    QString message = {}, QString confirmText = {});

// The prompter the screens use outside tests: the reason prompt over `context`.
class DialogReasonPrompter final : public TextPrompter
{
public:
    explicit DialogReasonPrompter(QWidget *context) : m_context(context) {}
    QCoro::Task<std::optional<QString>> ask(TextPromptRequest request) override;

private:
    QWidget *m_context;
};

// ---- Small builders shared by the tabs and dialogs ----

// The screens' own fields and dropdowns in the current theme's colours; set on each root
// widget and again when the theme changes.
QString moduleStyleSheet(const QWidget *context);
// For a root widget's changeEvent: after a change of colours, its sheet made again. Only a real
// change counts: setting the sheet changes the palette once more.
void keepModuleLook(QWidget *widget, const QEvent *event);

// A caption over a dropdown of `choices`; the combo's item data is the choice's value (an
// invalid QVariant for "no value").
QWidget *formDropdown(const QString &label, const std::vector<FormChoice> &choices, QComboBox **combo,
                      QWidget *parent = nullptr);
// The value the combo's current entry carries; none for "no value".
std::optional<QString> formComboValue(const QComboBox *combo);
// Selects the entry carrying `value`; the first entry ("no value") when none carries it.
void formSelectValue(QComboBox *combo, const std::optional<QString> &value);
// Puts `choices` into `combo` in place of what it held, without announcing a change of choice.
void formFillChoices(QComboBox *combo, const std::vector<FormChoice> &choices);

// A labelled one-line (or `lines`-line) input of a form dialog, named `objectName`; `keyboard`
// filters what may be typed (digits and separators for a number).
PanelTextField *formTextField(const QString &label, const QString &hint, const char *objectName, QWidget *parent,
                              int lines = 1, PanelKeyboardType keyboard = PanelKeyboardType::text);

// Fills `combo` with `choices` again and keeps `current` chosen when it is still offered; a value
// no longer offered is no longer a filter either, so `current` becomes what the combo now shows.
void formRefillChoices(QComboBox *combo, const std::vector<FormChoice> &choices, std::optional<QString> &current);

// The same for a dropdown without an empty entry: it shows nothing until a value is chosen, and
// `current` is reset when its value is no longer offered.
void formRefillUnchosen(QComboBox *combo, const std::vector<FormChoice> &choices, std::optional<QString> &current);

// A borderless vertical scroll area that lets the dialog's card show through.
QScrollArea *dialogScrollArea(QWidget *parent);

// A text field named `name` for tests.
PanelTextField *namedTextField(const QString &name, PanelTextFieldOptions options, QWidget *parent);

// The shape every form dialog's card shares: a column with the title on top and, below it,
// a scroll area (stretching) whose content lays its fields in `form`. Actions go after it.
struct DialogCardLayout
{
    QVBoxLayout *column = nullptr;
    QLabel *heading = nullptr;
    QWidget *content = nullptr;
    QVBoxLayout *form = nullptr;
};
DialogCardLayout dialogCardLayout(QWidget *card, const QString &title, int columnSpacing, int contentMinWidth,
                                  int formRightMargin, int formSpacing);

// The column a PanelCard lays its content in (its padding already applied).
QVBoxLayout *cardColumn(QWidget *card);

QLabel *moduleText(const QString &text, int pointSize, int weight, bool secondary, QWidget *parent = nullptr);

// A form dialog's closing row: "Vazgeç" (a text button) and the filled save button, which
// carries a hidden white spinner for the wait. Neither is a default button: Enter belongs to
// the form's keyboard scope.
struct DialogActions
{
    QPushButton *cancel = nullptr;
    QPushButton *save = nullptr;
    PanelSpinner *spinner = nullptr;
    QHBoxLayout *row = nullptr; // right-aligned, not yet placed in a layout
};
DialogActions dialogActions(QWidget *card, ModuleGlyph saveGlyph, const QString &saveText, const QString &cancelName,
                            const QString &saveName);
// While busy the spinner stands where the save button's glyph was.
void showDialogSaveBusy(QPushButton *save, PanelSpinner *spinner, ModuleGlyph saveGlyph, bool busy);

// One line of a detail dialog: a boxed row whose first part is a column led by `title` (bold,
// wrapped). The caller adds `left` to `row` with its own share and fills the rest.
struct DetailLineFrame
{
    QFrame *frame = nullptr;
    QHBoxLayout *row = nullptr;
    QVBoxLayout *left = nullptr; // not yet placed in `row`
};
DetailLineFrame detailLineFrame(const QString &objectName, const QString &title, QWidget *parent);

} // namespace korvane
