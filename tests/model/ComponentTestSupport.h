#pragma once
// Helpers of the design-object tests: a wrapper that records the key-value notices it gets,
// a scoped installation of it as every object's wrapper, a scoped capture of log lines, a
// default text style and a long text of numbered words.

#include "AttributedString.h"
#include "CFTDefComponentText.h"
#include "FTComponentWrapper.h"
#include "FTModelHooks.h"

#include <QFont>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace lwtest {

// A default text style in DejaVu Sans of the size.
struct TextStyle {
    explicit TextStyle(double size = 12.0)
    {
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPointSizeF(size);
        style.SetFont(font);
    }
    lw::CFTDefComponentText style;
};

// "word0 word1 …" in DejaVu Sans 12: enough words to flow through a few frames.
inline lw::AttributedString numberedWords(int words)
{
    QStringList list;
    for (int i = 0; i < words; ++i) {
        list << QStringLiteral("word%1").arg(i);
    }
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(12.0);
    return lw::AttributedString(list.join(QLatin1Char(' ')), {{lw::TextAttribute::Font, font}});
}

class RecordingWrapper : public lw::FTComponentWrapper
{
public:
    void willChangeValueForKey(const QString &key) override
    {
        log << QStringLiteral("will ") + key;
    }
    void didChangeValueForKey(const QString &key) override { log << QStringLiteral("did ") + key; }
    const void *documentWindowController() const override { return windowController; }

    QStringList log;
    const void *windowController = nullptr;
};

// Makes `wrapper` the wrapper of every design object while it lives.
class ScopedWrapper
{
public:
    explicit ScopedWrapper(RecordingWrapper &wrapper)
    {
        lw::FTModelHooks::setComponentWrapperProvider(
            [&wrapper](const lw::CFTComponent *) { return &wrapper; });
    }
    ~ScopedWrapper() { lw::FTModelHooks::setComponentWrapperProvider({}); }
    ScopedWrapper(const ScopedWrapper &) = delete;
    ScopedWrapper &operator=(const ScopedWrapper &) = delete;
};

// Collects warnings logged while it lives (and keeps them out of the test output).
class LogCapture
{
public:
    LogCapture() : m_previous(qInstallMessageHandler(&LogCapture::handler)) { lines().clear(); }
    ~LogCapture() { qInstallMessageHandler(m_previous); }
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    static QStringList &lines()
    {
        static QStringList captured;
        return captured;
    }

private:
    static void handler(QtMsgType, const QMessageLogContext &, const QString &message)
    {
        lines() << message;
    }
    QtMessageHandler m_previous;
};

} // namespace lwtest
