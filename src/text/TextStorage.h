#pragma once
// TextStorage: the characters and attributes of a text while it is laid out, drawn and edited,
// in the role the platform's text storage has: an attributed string that changes in place,
// batches its changes between beginEditing and endEditing, and then tells its layout managers
// (which lay it out again) and its delegate (the shared field editor) that it changed.
//
// Positions count UTF-16 code units. The storage does not own its layout managers or its
// delegate; a layout manager detaches itself when it is destroyed, and a storage that goes
// first detaches its layout managers. Main thread only.

#include "AttributedString.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace lw {

class CCLayoutManager;
class TextStorage;

// Receives the storage's notice after each batch of changes.
class TextStorageDelegate
{
public:
    virtual ~TextStorageDelegate() = default;
    virtual void textStorageDidProcessEditing(TextStorage &storage) = 0;
};

class TextStorage
{
public:
    using Range = AttributedString::Range;
    using Attributes = AttributedString::Attributes;

    TextStorage();
    explicit TextStorage(const AttributedString &string);
    ~TextStorage();
    TextStorage(const TextStorage &) = delete;
    TextStorage &operator=(const TextStorage &) = delete;

    const AttributedString &attributedString() const { return m_string; }
    const QString &string() const { return m_string.text(); }
    qsizetype length() const { return m_string.length(); }
    bool isEmpty() const { return m_string.isEmpty(); }

    // The attributes of the run holding `pos` and that run's range.
    Attributes attributesAt(qsizetype pos, Range *effectiveRange = nullptr) const
    {
        return m_string.attributesAt(pos, effectiveRange);
    }
    // One attribute at `pos` and the longest range around it with the same value.
    QVariant attribute(const QString &name, qsizetype pos, Range *effectiveRange = nullptr) const
    {
        return m_string.attribute(name, pos, effectiveRange);
    }

    // Changes between these two are processed once, at the outermost endEditing.
    void beginEditing();
    void endEditing();
    // Whether a batch is open (its changes not yet counted).
    bool inEditing() const { return m_editingDepth > 0 || m_pending; }

    void setAttributedString(const AttributedString &string);
    void replaceCharacters(Range range, const QString &text);
    void replaceCharacters(Range range, const AttributedString &text);
    void setAttributes(Range range, const Attributes &attributes);
    void addAttribute(Range range, const QString &name, const QVariant &value);
    void addAttributes(Range range, const Attributes &attributes);
    void removeAttribute(Range range, const QString &name);
    // Gives every paragraph that meets the range one paragraph style, the one of its first
    // character (or none when that character has none), as the platform's fixing does.
    void fixAttributesInRange(Range range);

    // The paragraphs of a text: each range runs to and includes its terminator ("\n", "\r",
    // "\r\n", U+0085 or U+2029; U+2028 breaks a line inside a paragraph). Text after the
    // last terminator is one more paragraph; an empty text has none.
    struct Paragraph {
        qsizetype start = 0;
        qsizetype contentLength = 0; // without the terminator
        qsizetype terminatorLength = 0;
        qsizetype end() const { return start + contentLength + terminatorLength; }
        Range range() const { return {start, contentLength + terminatorLength}; }
    };
    static QList<Paragraph> paragraphs(const QString &text);
    // The paragraph holding `pos` (the last one for the end of the text).
    static Paragraph paragraphAt(const QString &text, qsizetype pos);

    // Grows by one after every processed batch that changed something; owners compare it to
    // find out whether their caches (shadow images, capitalised copies) are stale.
    quint64 changeCount() const { return m_changeCount; }
    // The union of the ranges changed in the last processed batch, in the new text, and the
    // change in length it brought.
    Range editedRange() const { return m_lastEdited; }
    qsizetype changeInLength() const { return m_lastDelta; }

    void addLayoutManager(CCLayoutManager *manager);
    void removeLayoutManager(CCLayoutManager *manager);
    const QList<CCLayoutManager *> &layoutManagers() const { return m_layoutManagers; }

    TextStorageDelegate *delegate() const { return m_delegate; }
    void setDelegate(TextStorageDelegate *delegate) { m_delegate = delegate; }

private:
    Range clamp(Range range) const;
    // Records a change of `range` (in the new text) that changed the length by `delta`, then
    // processes it unless a batch is open.
    void edited(Range range, qsizetype delta);
    void processEditing();

    AttributedString m_string;
    QList<CCLayoutManager *> m_layoutManagers;
    TextStorageDelegate *m_delegate = nullptr;
    int m_editingDepth = 0;
    bool m_pending = false;
    Range m_pendingRange;
    qsizetype m_pendingDelta = 0;
    Range m_lastEdited;
    qsizetype m_lastDelta = 0;
    quint64 m_changeCount = 0;
};

} // namespace lw
