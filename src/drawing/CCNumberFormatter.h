#pragma once
// Turns numbers into text and back, with a display factor between the model's value and the
// number shown: the text shows value * factor, and a typed number is divided by the factor
// before it reaches the model. The format is a number pattern such as "0.0", "#,##0.00",
// "0%" or "0.000 in": "0" is a digit always shown, "#" a digit shown when needed, "." the
// decimal separator, "," grouping; the text before and after the digits is shown as it stands
// (quote with ' to use pattern characters literally) and may be left out when typing. A "%"
// is only text here: the factor does the scaling. "positive;negative" gives negative numbers
// their own pattern. Digits, separators and signs follow the formatter's locale (the default
// locale unless one is set). Minimum and maximum are given in model values; typed values
// outside them are refused. Owned by whoever creates it (or its QObject parent).

#include <QLocale>
#include <QObject>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

namespace lw {

class CCNumberFormatter : public QObject
{
    Q_OBJECT
public:
    explicit CCNumberFormatter(QObject *parent = nullptr);
    ~CCNumberFormatter() override;

    // A new formatter with `format` set.
    static std::unique_ptr<CCNumberFormatter> formatterWithFormat(const QString &format);

    QString format() const;
    void setFormat(const QString &format);

    // Display units per model unit; a zero or non-finite factor is refused (the old one stays).
    double factor() const;
    void setFactor(double factor);

    // Limits in model values; nullopt clears a limit.
    std::optional<double> minimum() const;
    void setMinimum(std::optional<double> modelValue);
    std::optional<double> maximum() const;
    void setMaximum(std::optional<double> modelValue);

    QLocale locale() const;
    void setLocale(const QLocale &locale);

    // The text for a model value.
    QString stringForValue(double modelValue) const;
    // The text for a number held in a variant (any integer or floating type, or a bool); a null
    // string for anything else.
    QString stringForObjectValue(const QVariant &value) const;

    // Parses `string` into a model value. Answers false, leaving *value alone, for an empty
    // text, a text that is no number in this format, or a value outside the limits; then
    // *errorDescription (when given) says why.
    virtual bool getObjectValue(double *value, const QString &string,
                                QString *errorDescription = nullptr) const;

signals:
    // The way values look changed (format, factor, limits, locale); shown values need redrawing.
    void formatChanged();

protected:
    // Batches several changes into one formatChanged().
    class ChangeBatch
    {
    public:
        explicit ChangeBatch(CCNumberFormatter *f);
        ~ChangeBatch();

    private:
        CCNumberFormatter *m_f;
    };

private:
    void changed();

    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace lw
