#pragma once

#include "components/panelComponent/rules/panelInputFilters.h"

#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace korvane {

// The kind of input a field asks the platform for; it also picks the filters of a plain text
// field asked for numbers.
enum class PanelKeyboardType { text, multiline, number, phone, datetime, email, url };
enum class PanelTextCapitalization { none, words, sentences, characters };
// What Enter does in a one-line field.
enum class PanelTextAction { next, done, newline };

struct PanelTextFieldOptions
{
    QString label;
    QString hint;
    std::optional<PanelKeyboardType> keyboardType; // overrides the type `kind` implies
    bool obscureText = false;                      // password entry; always one line
    int maxLines = 1;
    bool enabled = true;
    QString suffixText; // fixed text after the input, such as a unit
    PanelTextCapitalization textCapitalization = PanelTextCapitalization::none;
    std::optional<PanelInputFilters> inputFormatters; // replace the filters of `kind` entirely
    std::function<void(const QString &)> onChanged;
    bool required = false;
    QString helperText;
    std::optional<PanelTextAction> textInputAction;
    std::function<void(const QString &)> onSubmitted;
    bool autofocus = false;
    PanelInputKind kind = PanelInputKind::text;
};

// A labelled single- or multi-line input. Its filters rewrite every edit, typed or pasted,
// before the text is shown, and keep the caret where the user expects it.
class PanelTextField : public QWidget
{
    Q_OBJECT
public:
    explicit PanelTextField(PanelTextFieldOptions options, QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);

    // One of the two is set: a line edit for one line, a plain text edit for several.
    QLineEdit *lineEdit() const { return m_line; }
    QPlainTextEdit *textEdit() const { return m_multi; }
    QWidget *input() const;

    const PanelInputFilters &filters() const { return m_filters; }
    const PanelTextFieldOptions &options() const { return m_options; }
    PanelKeyboardType keyboardType() const;
    int lines() const;

Q_SIGNALS:
    void textChanged(const QString &text);
    void submitted(const QString &text);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildLine();
    void buildMulti();
    void filterMulti();
    void submit();

    PanelTextFieldOptions m_options;
    PanelInputFilters m_filters;
    QLineEdit *m_line = nullptr;
    QPlainTextEdit *m_multi = nullptr;
    PanelEditValue m_multiBefore;
    bool m_filtering = false;
    bool m_autofocused = false;
};

} // namespace korvane
