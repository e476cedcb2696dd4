#include "TextFormats.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QMutex>
#include <QPen>
#include <QScreen>
#include <QTextLayout>
#include <QThread>

#include <array>
#include <cmath>
#include <utility>
#include <map>

namespace lw::TextFormats {

namespace {

// A value kept per thread for the thread's life. A worker thread's (a print worker's) is freed
// when the thread ends; the main thread's is kept until the process ends, as fonts must not
// outlive the application object.
template <typename T> class PerThread
{
public:
    PerThread() = default;
    explicit PerThread(T *value) : m_value(value) {}
    PerThread(const PerThread &) = delete;
    PerThread &operator=(const PerThread &) = delete;
    ~PerThread()
    {
        if (!m_mainThread) {
            delete m_value;
        }
    }
    T &operator*() const { return *m_value; }

private:
    static bool onMainThread()
    {
        const QCoreApplication *app = QCoreApplication::instance();
        return !app || app->thread() == QThread::currentThread();
    }

    T *m_value = new T;
    bool m_mainThread = onMainThread();
};

constexpr double kPointsPerInch = 72.0;
constexpr double kInchesPerMeter = 1.0 / 0.0254;

QColor colorOf(const AttributedString::Attributes &attributes, const QString &name)
{
    const QVariant v = attributes.value(name);
    return v.typeId() == QMetaType::QColor ? v.value<QColor>() : QColor();
}

double numberOf(const AttributedString::Attributes &attributes, const QString &name)
{
    const QVariant v = attributes.value(name);
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok && std::isfinite(d) ? d : 0.0;
}

} // namespace

namespace {

// Qt's own default resolution: the primary screen's logical dpi, 96 under AA_Use96Dpi, 100
// without a screen.
int qtDefaultDpi()
{
    if (QCoreApplication::testAttribute(Qt::AA_Use96Dpi)) {
        return 96;
    }
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        return qRound(screen->logicalDotsPerInchY());
    }
    return 100;
}

QImage deviceFor(int dpi)
{
    QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
    const int dotsPerMeter = int(std::lround(dpi * kInchesPerMeter));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    return image;
}

QFont scaledFor(const QFont &font, int dpi)
{
    QFont scaled = font;
    const double points = font.pointSizeF() > 0.0 ? font.pointSizeF() : double(font.pixelSize());
    scaled.setPointSizeF(std::max(points, 0.01) * kPointsPerInch / dpi);
    return scaled;
}

// Whether absolute letter spacing takes effect in a layout for the device: Qt scales it by the
// device's dpi over its default dpi in whole numbers, so only a device at exactly the default
// dpi keeps it.
bool letterSpacingWorks(QImage &device)
{
    const int dpi = device.logicalDpiY();
    QFont font(QStringLiteral("Sans"));
    font = QFont(scaledFor(font, dpi), &device);
    const auto width = [&](double spacing) {
        QTextLayout layout(QStringLiteral("AB"), font, &device);
        QTextCharFormat format;
        format.setFontLetterSpacingType(QFont::AbsoluteSpacing);
        format.setFontLetterSpacing(spacing);
        layout.setFormats({{0, 2, format}});
        layout.beginLayout();
        QTextLine line = layout.createLine();
        line.setLineWidth(1.0e6);
        layout.endLayout();
        return line.naturalTextWidth();
    };
    return std::abs(width(8.0) - width(0.0) - 16.0) < 0.5;
}

// One device per default dpi met, kept for the process so that layouts made for an earlier
// one stay valid. Text may be laid out on the export thread too, hence the lock.
QImage *device()
{
    static QMutex mutex;
    static std::map<int, QImage> devices;
    const int dpi = qtDefaultDpi();
    const QMutexLocker lock(&mutex);
    auto it = devices.find(dpi);
    if (it == devices.end()) {
        it = devices.emplace(dpi, deviceFor(dpi)).first;
        if (!letterSpacingWorks(it->second)) {
            qWarning("Text layout: letter spacing is lost at %d dpi", dpi);
        }
    }
    return &it->second;
}

} // namespace

QPaintDevice *layoutDevice()
{
    return device();
}

QFont defaultFont()
{
    // Asked for at every measure of a field; a copy of a kept font is a reference count. Kept
    // per thread, like the caches below.
    thread_local const PerThread<QFont> font([] {
        auto *made = new QFont(QStringLiteral("Helvetica"));
        made->setPointSizeF(12.0);
        return made;
    }());
    return *font;
}

QFont fontOf(const AttributedString::Attributes &attributes)
{
    const QVariant v = attributes.value(TextAttribute::Font);
    return v.typeId() == QMetaType::QFont ? v.value<QFont>() : defaultFont();
}

QFont scaledFont(const QFont &font)
{
    return scaledFor(font, layoutDevice()->logicalDpiY());
}

namespace {

// The last few fonts asked for with what was derived from them. A merge asks for the same one
// or two fonts at every text of every label; equal fonts mostly share their data, so comparing
// them is far cheaper than hashing one (its key is a string made anew each time).
template <typename T> class RecentFonts
{
public:
    const T *find(const QFont &font, int dpi) const
    {
        for (const Entry &entry : m_entries) {
            if (entry.valid && entry.dpi == dpi && entry.font == font &&
                entry.font.resolveMask() == font.resolveMask()) {
                return &entry.value;
            }
        }
        return nullptr;
    }
    const T &insert(const QFont &font, int dpi, T value)
    {
        Entry &entry = m_entries[m_next];
        m_next = (m_next + 1) % kSize;
        entry = {true, dpi, font, std::move(value)};
        return entry.value;
    }

private:
    static constexpr size_t kSize = 4;
    struct Entry {
        bool valid = false;
        int dpi = 0;
        QFont font;
        T value{};
    };
    std::array<Entry, kSize> m_entries;
    size_t m_next = 0;
};

} // namespace

QFont layoutFont(const QFont &font)
{
    thread_local const PerThread<RecentFonts<QFont>> kept;
    QPaintDevice *device = layoutDevice();
    const int dpi = device->logicalDpiY();
    if (const QFont *found = (*kept).find(font, dpi)) {
        return *found;
    }
    return (*kept).insert(font, dpi, QFont(scaledFor(font, dpi), device));
}

namespace {

struct Metrics {
    double ascent = 0.0;
    double descent = 0.0;
    double leading = 0.0;
};

// A merge asks for the same few fonts at every line of every label; their metrics and the
// widths of the few strings measured (spaces between address fields) are kept per thread.
constexpr qsizetype kMaxCachedEntries = 512;

Metrics metricsOf(const QFont &font)
{
    thread_local const PerThread<RecentFonts<Metrics>> recent;
    const int dpi = layoutDevice()->logicalDpiY();
    if (const Metrics *found = (*recent).find(font, dpi)) {
        return *found;
    }
    thread_local const PerThread<QHash<QFont, Metrics>> kept;
    auto &cache = *kept;
    auto found = cache.constFind(font);
    if (found == cache.constEnd()) {
        if (cache.size() >= kMaxCachedEntries) {
            cache.clear();
        }
        const QFontMetricsF metrics(layoutFont(font));
        found = cache.insert(font, {metrics.ascent(), metrics.descent(), metrics.leading()});
    }
    return (*recent).insert(font, dpi, found.value());
}

} // namespace

double ascender(const QFont &font)
{
    return metricsOf(font).ascent;
}

double descender(const QFont &font)
{
    return -metricsOf(font).descent;
}

double defaultLineHeight(const QFont &font)
{
    const Metrics metrics = metricsOf(font);
    return metrics.ascent + metrics.descent + std::max(0.0, metrics.leading);
}

double stringWidth(const QString &text, const QFont &font)
{
    thread_local const PerThread<QHash<std::pair<QFont, QString>, double>> kept;
    auto &cache = *kept;
    const std::pair<QFont, QString> key(font, text);
    const auto found = cache.constFind(key);
    if (found != cache.constEnd()) {
        return found.value();
    }
    if (cache.size() >= kMaxCachedEntries) {
        cache.clear();
    }
    const double width = QFontMetricsF(layoutFont(font)).horizontalAdvance(text);
    cache.insert(key, width);
    return width;
}

namespace {

QTextCharFormat makeCharFormat(const AttributedString::Attributes &attributes)
{
    QTextCharFormat format;
    const QFont font = fontOf(attributes);
    format.setFont(scaledFont(font));

    const QColor foreground = colorOf(attributes, TextAttribute::ForegroundColor);
    const QColor ink = foreground.isValid() ? foreground : QColor(Qt::black);
    format.setForeground(ink);
    const QColor background = colorOf(attributes, TextAttribute::BackgroundColor);
    if (background.isValid()) {
        format.setBackground(background);
    }

    const double kern = numberOf(attributes, TextAttribute::Kern);
    if (kern != 0.0) {
        format.setFontLetterSpacingType(QFont::AbsoluteSpacing);
        format.setFontLetterSpacing(kern);
    }

    // Qt raises text by a percentage of the font's height (ascent plus descent).
    const double baseline = numberOf(attributes, TextAttribute::BaselineOffset);
    if (baseline != 0.0) {
        const double height = ascender(font) - descender(font);
        if (height > 0.0) {
            format.setBaselineOffset(baseline / height * 100.0);
        }
    }

    if (int(numberOf(attributes, TextAttribute::Underline)) & 0xff) {
        format.setFontUnderline(true);
    }
    if (int(numberOf(attributes, TextAttribute::Strikethrough)) & 0xff) {
        format.setFontStrikeOut(true);
    }

    const double stroke = numberOf(attributes, TextAttribute::StrokeWidth);
    if (stroke != 0.0) {
        const QColor strokeColor = colorOf(attributes, TextAttribute::StrokeColor);
        QPen pen(strokeColor.isValid() ? strokeColor : ink);
        pen.setWidthF(std::abs(stroke) * font.pointSizeF() / 100.0);
        format.setTextOutline(pen);
        if (stroke > 0.0) {
            // A positive width draws the outline alone. Qt's line drawing takes a foreground
            // without a brush for "the default pen", so the fill is made transparent instead.
            format.setForeground(QColor(Qt::transparent));
        }
    }

    const int superscript = int(numberOf(attributes, TextAttribute::Superscript));
    if (superscript > 0) {
        format.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    } else if (superscript < 0) {
        format.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    }
    return format;
}

} // namespace

QTextCharFormat charFormat(const AttributedString::Attributes &attributes, bool *plain)
{
    // Texts laid out one after another (the fields of a label) mostly share one style: the
    // last format is kept with what it was made from, the device's resolution included.
    struct Last {
        bool valid = false;
        int dpi = 0;
        AttributedString::Attributes attributes;
        QTextCharFormat format;
        bool plain = false;
    };
    thread_local const PerThread<Last> kept;
    Last &last = *kept;
    const int dpi = layoutDevice()->logicalDpiY();
    if (!(last.valid && last.dpi == dpi && last.attributes == attributes)) {
        QTextCharFormat format = makeCharFormat(attributes);
        // Kern, underline and strikethrough are font properties of the format: the font to
        // compare with is the attributes' own, as a layout takes it.
        QTextCharFormat fontAndInk;
        fontAndInk.setFont(scaledFont(fontOf(attributes)));
        fontAndInk.setForeground(format.foreground());
        const bool isPlain = format == fontAndInk;
        last = {true, dpi, attributes, std::move(format), isPlain};
    }
    if (plain) {
        *plain = last.plain;
    }
    return last.format;
}

namespace {

QTextOption makeTextOption(const ParagraphStyle &style)
{
    QTextOption option;
    option.setUseDesignMetrics(true);
    switch (style.alignment) {
    case ParagraphStyle::Left:
        option.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
        break;
    case ParagraphStyle::Right:
        option.setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
        break;
    case ParagraphStyle::Center:
        option.setAlignment(Qt::AlignHCenter);
        break;
    case ParagraphStyle::Justified:
        option.setAlignment(Qt::AlignJustify);
        break;
    default:
        // Natural: the layout manager puts it on the side of the paragraph's direction.
        option.setAlignment(Qt::AlignLeft);
        break;
    }
    switch (style.lineBreakMode) {
    case ParagraphStyle::WordWrapping:
        // A word longer than the line is broken between characters, as the platform does.
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        break;
    case ParagraphStyle::CharWrapping:
        option.setWrapMode(QTextOption::WrapAnywhere);
        break;
    default:
        option.setWrapMode(QTextOption::NoWrap);
        break;
    }
    QList<QTextOption::Tab> tabs;
    for (const ParagraphStyle::TabStop &stop : style.tabStops) {
        QTextOption::Tab tab;
        tab.position = stop.location;
        switch (stop.type) {
        case ParagraphStyle::TabStop::RightTab:
            tab.type = QTextOption::RightTab;
            break;
        case ParagraphStyle::TabStop::CenterTab:
            tab.type = QTextOption::CenterTab;
            break;
        case ParagraphStyle::TabStop::DecimalTab:
            tab.type = QTextOption::DelimiterTab;
            tab.delimiter = u'.';
            break;
        default:
            tab.type = QTextOption::LeftTab;
            break;
        }
        tabs.append(tab);
    }
    option.setTabs(tabs);
    constexpr double kDefaultTabInterval = 28.0;
    option.setTabStopDistance(style.defaultTabInterval > 0.0 ? style.defaultTabInterval
                                                             : kDefaultTabInterval);
    return option;
}

} // namespace

QTextOption textOption(const ParagraphStyle &style)
{
    // Paragraphs laid out one after another mostly share one style (and its list of tabs).
    struct Last {
        bool valid = false;
        ParagraphStyle style;
        QTextOption option;
    };
    thread_local const PerThread<Last> kept;
    Last &last = *kept;
    if (last.valid && last.style == style) {
        return last.option;
    }
    QTextOption option = makeTextOption(style);
    last = {true, style, option};
    return option;
}

ParagraphStyle paragraphStyleOf(const AttributedString::Attributes &attributes)
{
    const QVariant v = attributes.value(TextAttribute::Paragraph);
    return v.canConvert<ParagraphStyle>() && v.metaType() == QMetaType::fromType<ParagraphStyle>()
               ? v.value<ParagraphStyle>()
               : ParagraphStyle();
}

} // namespace lw::TextFormats
