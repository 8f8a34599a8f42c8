/*
 * Builds a labelled input around either a QLineEdit or a QPlainTextEdit and runs the field's
 * filters on each edit. The one-line input filters through a validator, before the text is stored;
 * the multi-line one is rewritten from its own change signal, with a flag against re-entry. Both
 * hand the filters the value before the edit as well as the new one, so that earlier value has to
 * be kept current. After filtering, a change goes to the onChanged callback and then to the
 * textChanged signal; Enter in a one-line field goes through submit().
 */
#include "components/panelComponent/widgets/panelTextField.h"

#include "components/panelComponent/widgets/panelStates.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTimer>
#include <QValidator>
#include <QVBoxLayout>

#include <algorithm>

namespace korvane {

namespace {

// Runs the field's filters on every change QLineEdit makes, typed, pasted or set, and hands
// back the rewritten text and caret in one step: nobody sees the unfiltered text.
class FilterValidator final : public QValidator
{
public:
    FilterValidator(PanelInputFilters filters, QObject *parent) : QValidator(parent), m_filters(std::move(filters)) {}

    // Rewrites the text in place and answers Acceptable in every case, so QLineEdit takes the
    // filtered text and never refuses an edit. The caret is clamped because a position outside the
    // new text would be invalid.
    State validate(QString &input, int &pos) const override
    {
        const PanelEditValue out = panelApplyFilters(m_filters, m_before, PanelEditValue{input, pos});
        input = out.text;
        pos = std::clamp(out.cursor, 0, int(out.text.size()));
        return Acceptable;
    }

    // Stores the text and caret that the next validate() call passes to the filters as the state
    // before the edit.
    void remember(const QString &text, int cursor) { m_before = PanelEditValue{text, cursor}; }

private:
    PanelInputFilters m_filters;
    PanelEditValue m_before;
};

class PanelLineEdit final : public QLineEdit
{
public:
    PanelLineEdit(std::function<void()> onEnter, QWidget *parent) : QLineEdit(parent), m_onEnter(std::move(onEnter)) {}

    // An empty text creates no label, and resizeEvent() then leaves the text margins alone. The
    // label gets its position in resizeEvent(), so set the suffix before the field is laid out.
    void setSuffix(const QString &text)
    {
        if (text.isEmpty())
            return;
        m_suffix = panelLabel(text, "fieldSuffix", this);
        m_suffix->setObjectName(QStringLiteral("panelFieldSuffix"));
        // Clicks on the suffix fall through to the line edit beneath it.
        m_suffix->setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    // Makes the protected focusNextPrevChild() reachable for PanelTextField::submit().
    void moveFocusOn() { focusNextPrevChild(true); }

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            // Taken here so that Enter in a field never presses a dialog's default button.
            m_onEnter();
            event->accept();
            return;
        }
        QLineEdit::keyPressEvent(event);
    }

    void resizeEvent(QResizeEvent *event) override
    {
        QLineEdit::resizeEvent(event);
        if (!m_suffix)
            return;
        // The label is kept 15 px from the right edge: in a field 200 px wide, a 20 px label goes
        // to x = 165 and the right text margin becomes 28.
        m_suffix->adjustSize();
        const int right = 15;
        m_suffix->move(width() - right - m_suffix->width(), (height() - m_suffix->height()) / 2);
        setTextMargins(0, 0, m_suffix->width() + 8, 0);
    }

private:
    std::function<void()> m_onEnter;
    QLabel *m_suffix = nullptr;
};

Qt::InputMethodHints hintsFor(PanelKeyboardType type)
{
    switch (type) {
    case PanelKeyboardType::number:
        return Qt::ImhFormattedNumbersOnly;
    case PanelKeyboardType::phone:
        return Qt::ImhDialableCharactersOnly;
    case PanelKeyboardType::datetime:
        return Qt::ImhDate | Qt::ImhTime;
    case PanelKeyboardType::email:
        return Qt::ImhEmailCharactersOnly;
    case PanelKeyboardType::url:
        return Qt::ImhUrlCharactersOnly;
    case PanelKeyboardType::text:
    case PanelKeyboardType::multiline:
        break;
    }
    return Qt::ImhNone;
}

// Given formatters win even when their list is empty, which turns filtering off. Otherwise the
// kind decides, and a plain text field explicitly asked for numbers gets the numeric filter if its
// kind brought none. The test reads the option itself, so an unset keyboard type does not match.
PanelInputFilters filtersFor(const PanelTextFieldOptions &options)
{
    if (options.inputFormatters)
        return *options.inputFormatters;
    PanelInputFilters filters = panelKindFilters(options.kind);
    if (filters.empty() && options.kind == PanelInputKind::text && options.keyboardType == PanelKeyboardType::number)
        filters.push_back(panelNumericCharacters());
    return filters;
}

} // namespace

PanelTextField::PanelTextField(PanelTextFieldOptions options, QWidget *parent)
    : QWidget(parent), m_options(std::move(options))
{
    setObjectName(QStringLiteral("panelTextField"));
    // Must come before buildLine(), which looks at the filters to decide whether the input needs a
    // validator.
    m_filters = filtersFor(m_options);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(5);

    auto *labelRow = new QHBoxLayout;
    labelRow->setSpacing(0);
    QLabel *label = panelLabel(m_options.label, "fieldLabel", this);
    label->setObjectName(QStringLiteral("panelFieldLabel"));
    labelRow->addWidget(label);
    if (m_options.required) {
        QLabel *mark = panelLabel(QStringLiteral(" *"), "requiredMark", this);
        mark->setObjectName(QStringLiteral("panelFieldRequired"));
        labelRow->addWidget(mark);
    }
    labelRow->addStretch(1);
    column->addLayout(labelRow);

    if (lines() > 1)
        buildMulti();
    else
        buildLine();
    // input() has a widget to return from here on, once one of the two builders has run.
    QWidget *field = input();
    field->setProperty("panelField", true);
    field->setEnabled(m_options.enabled);
    // The star is a separate label, so the accessible name carries the "required" wording for
    // screen readers itself.
    field->setAccessibleName(m_options.required ? m_options.label + QStringLiteral(", zorunlu alan") : m_options.label);
    Qt::InputMethodHints hints = hintsFor(keyboardType());
    if (m_options.textCapitalization == PanelTextCapitalization::characters)
        hints |= Qt::ImhPreferUppercase;
    if (m_options.obscureText)
        hints |= Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase;
    field->setInputMethodHints(hints);
    label->setBuddy(field);
    column->addWidget(field);

    if (!m_options.helperText.isEmpty()) {
        QLabel *helper = panelLabel(m_options.helperText, "fieldHelper", this);
        helper->setObjectName(QStringLiteral("panelFieldHelper"));
        helper->setWordWrap(true);
        column->addWidget(helper);
    }
    // Focus given to the whole field lands in its input.
    setFocusProxy(field);
}

// An explicit type wins, then the one the kind implies, then the line count. A text field with
// maxLines 3 gives multiline, but the same field with obscureText gives text.
PanelKeyboardType PanelTextField::keyboardType() const
{
    if (m_options.keyboardType)
        return *m_options.keyboardType;
    switch (m_options.kind) {
    case PanelInputKind::money:
        return PanelKeyboardType::number;
    case PanelInputKind::phone:
        return PanelKeyboardType::phone;
    case PanelInputKind::date:
        return PanelKeyboardType::datetime;
    case PanelInputKind::text:
    case PanelInputKind::iban:
        break;
    }
    return m_options.maxLines > 1 && !m_options.obscureText ? PanelKeyboardType::multiline : PanelKeyboardType::text;
}

// A password is one line whatever maxLines says, and a maxLines of zero or less counts as one.
int PanelTextField::lines() const { return m_options.obscureText ? 1 : std::max(1, m_options.maxLines); }

QWidget *PanelTextField::input() const
{
    return m_line ? static_cast<QWidget *>(m_line) : static_cast<QWidget *>(m_multi);
}

void PanelTextField::buildLine()
{
    auto *line = new PanelLineEdit([this] { submit(); }, this);
    m_line = line;
    m_line->setObjectName(QStringLiteral("panelFieldInput"));
    m_line->setPlaceholderText(m_options.hint);
    if (m_options.obscureText)
        m_line->setEchoMode(QLineEdit::Password);
    line->setSuffix(m_options.suffixText);
    // Without filters no validator is installed and QLineEdit handles edits as usual.
    if (!m_filters.empty()) {
        auto *validator = new FilterValidator(m_filters, m_line);
        m_line->setValidator(validator);
        const auto remember = [this, validator] { validator->remember(m_line->text(), m_line->cursorPosition()); };
        // Connected ahead of the onChanged handler below. Qt calls slots in connection order, so
        // if a callback sets the text again the validator already knows the current value.
        connect(m_line, &QLineEdit::textChanged, this, remember);
        // Caret moves count too: without them the filters would compare the next edit with an
        // outdated caret.
        connect(m_line, &QLineEdit::cursorPositionChanged, this, remember);
    }
    connect(m_line, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (m_options.onChanged)
            m_options.onChanged(text);
        Q_EMIT textChanged(text);
    });
}

void PanelTextField::buildMulti()
{
    m_multi = new QPlainTextEdit(this);
    m_multi->setObjectName(QStringLiteral("panelFieldInput"));
    m_multi->setPlaceholderText(m_options.hint);
    // Tab leaves the field instead of typing a tab character.
    m_multi->setTabChangesFocus(true);
    // A line spacing under 20 px counts as 20: three lines at 18 px spacing give 3 * 20 + 20 + 16
    // = 96 px.
    const QFontMetrics metrics(m_multi->font());
    // Room for maxLines lines of 15 px text plus the padding and border of the look.
    m_multi->setFixedHeight(lines() * std::max(metrics.lineSpacing(), 20) + 2 * 10 + 2 * 8);
    connect(m_multi, &QPlainTextEdit::textChanged, this, [this] {
        // setPlainText() inside filterMulti() fires this signal again; the flag stops the
        // recursion and a second report of the same edit.
        if (m_filtering)
            return;
        filterMulti();
        // Read after filterMulti(), so listeners get the filtered text.
        const QString text = m_multi->toPlainText();
        if (m_options.onChanged)
            m_options.onChanged(text);
        Q_EMIT textChanged(text);
    });
    connect(m_multi, &QPlainTextEdit::cursorPositionChanged, this, [this] {
        if (!m_filtering)
            m_multiBefore = PanelEditValue{m_multi->toPlainText(), m_multi->textCursor().position()};
    });
}

// Compares the text after the edit with m_multiBefore and replaces it only when the filters
// changed something, because setPlainText() drops the undo history and resets the caret.
void PanelTextField::filterMulti()
{
    const PanelEditValue after{m_multi->toPlainText(), m_multi->textCursor().position()};
    const PanelEditValue out = m_filters.empty() ? after : panelApplyFilters(m_filters, m_multiBefore, after);
    if (out != after) {
        m_filtering = true;
        m_multi->setPlainText(out.text);
        // Taken after the text was replaced, so the clamped position refers to the new document.
        QTextCursor cursor = m_multi->textCursor();
        cursor.setPosition(std::clamp(out.cursor, 0, int(out.text.size())));
        m_multi->setTextCursor(cursor);
        m_filtering = false;
    }
    // Updated even when nothing was rewritten, since this value is the starting point for the next
    // edit.
    m_multiBefore = out;
}

// Runs on Enter in the one-line input. Without an explicit action, a field with onSubmitted uses
// done and one without it uses next. Focus moves on just for next without a callback; with a
// callback, where focus goes is left to that callback.
void PanelTextField::submit()
{
    const QString current = text();
    const PanelTextAction action =
        m_options.textInputAction.value_or(m_options.onSubmitted ? PanelTextAction::done : PanelTextAction::next);
    Q_EMIT submitted(current);
    if (m_options.onSubmitted)
        m_options.onSubmitted(current);
    if (action == PanelTextAction::next && m_line && !m_options.onSubmitted)
        static_cast<PanelLineEdit *>(m_line)->moveFocusOn();
}

QString PanelTextField::text() const { return m_line ? m_line->text() : m_multi->toPlainText(); }

void PanelTextField::setText(const QString &text)
{
    if (m_line)
        m_line->setText(text);
    else
        m_multi->setPlainText(text);
}

void PanelTextField::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Takes focus on the first show only, so showing the field again does not steal it from
    // elsewhere.
    if (m_options.autofocus && !m_autofocused) {
        m_autofocused = true;
        // Deferred to the event loop so that the show is finished first; with the input as
        // context, the call is dropped if the input is destroyed before then.
        QTimer::singleShot(0, input(), [field = input()] { field->setFocus(Qt::OtherFocusReason); });
    }
}

} // namespace korvane
