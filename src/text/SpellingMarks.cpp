#include "SpellingMarks.h"

#include "TextStorage.h"

#include <algorithm>

namespace lw {

namespace {

using RangeSpellingMarks = SpellingMarks::Range;

qsizetype commonPrefix(QStringView a, QStringView b)
{
    const qsizetype n = std::min(a.size(), b.size());
    qsizetype i = 0;
    while (i < n && a[i] == b[i]) {
        ++i;
    }
    return i;
}

qsizetype commonSuffix(QStringView a, QStringView b)
{
    const qsizetype n = std::min(a.size(), b.size());
    qsizetype i = 0;
    while (i < n && a[a.size() - 1 - i] == b[b.size() - 1 - i]) {
        ++i;
    }
    return i;
}

// Word boundaries look one character past a word ("don" + "'" + "t" is one word): a word is kept
// only with two unchanged characters between it and the change.
constexpr qsizetype kUnchangedMargin = 2;

} // namespace

void SpellingMarks::clear()
{
    m_paragraphs.clear();
}

bool SpellingMarks::update(const QString &text)
{
    const QList<TextStorage::Paragraph> now = TextStorage::paragraphs(text);
    const auto contentOf = [&text](const TextStorage::Paragraph &p) {
        return QStringView(text).mid(p.start, p.contentLength);
    };
    const size_t oldCount = m_paragraphs.size();
    const size_t newCount = size_t(now.size());
    size_t head = 0;
    while (head < oldCount && head < newCount &&
           QStringView(m_paragraphs[head].text) == contentOf(now[qsizetype(head)])) {
        ++head;
    }
    size_t tail = 0;
    while (tail < oldCount - head && tail < newCount - head &&
           QStringView(m_paragraphs[oldCount - 1 - tail].text) ==
               contentOf(now[qsizetype(newCount - 1 - tail)])) {
        ++tail;
    }

    std::vector<Paragraph> next;
    next.reserve(newCount);
    for (size_t i = 0; i < newCount; ++i) {
        const TextStorage::Paragraph &p = now[qsizetype(i)];
        Paragraph paragraph;
        if (i < head) {
            paragraph = std::move(m_paragraphs[i]);
        } else if (i >= newCount - tail) {
            paragraph = std::move(m_paragraphs[i - newCount + oldCount]);
        } else {
            paragraph.text = contentOf(p).toString();
        }
        paragraph.start = p.start;
        paragraph.terminatorLength = p.terminatorLength;
        next.push_back(std::move(paragraph));
    }

    // The changed run: its first paragraph keeps the words before the change, its last the
    // words after it.
    const size_t oldChanged = oldCount - head - tail;
    const size_t newChanged = newCount - head - tail;
    if (oldChanged > 0 && newChanged > 0) {
        const Paragraph &oldFirst = m_paragraphs[head];
        const Paragraph &oldLast = m_paragraphs[head + oldChanged - 1];
        Paragraph &newFirst = next[head];
        Paragraph &newLast = next[head + newChanged - 1];
        const qsizetype prefix = commonPrefix(oldFirst.text, newFirst.text);
        qsizetype suffix = commonSuffix(oldLast.text, newLast.text);
        if (oldChanged == 1 && newChanged == 1) {
            // One paragraph changed: the kept head and tail do not overlap.
            suffix = std::min(suffix, std::min(oldFirst.text.size(), newFirst.text.size()) - prefix);
        }
        QList<Range> before;
        for (const Range &word : oldFirst.words) {
            if (word.end() + kUnchangedMargin <= prefix) {
                before.append(word);
            }
        }
        QList<Range> after;
        const qsizetype shift = newLast.text.size() - oldLast.text.size();
        for (const Range &word : oldLast.words) {
            if (word.location >= oldLast.text.size() - suffix + kUnchangedMargin) {
                after.append({word.location + shift, word.length});
            }
        }
        newFirst.words = before;
        if (&newLast == &newFirst) {
            newFirst.words.append(after);
        } else {
            newLast.words = after;
        }
    }
    m_paragraphs = std::move(next);
    return hasPending();
}

bool SpellingMarks::hasPending() const
{
    return std::any_of(m_paragraphs.begin(), m_paragraphs.end(),
                       [](const Paragraph &p) { return !p.checked; });
}

bool SpellingMarks::checkPending(const Check &check, qsizetype budget)
{
    qsizetype spent = 0;
    bool waiting = false;
    for (Paragraph &paragraph : m_paragraphs) {
        if (paragraph.checked) {
            continue;
        }
        if (spent > 0 && spent >= budget) {
            waiting = true;
            break;
        }
        paragraph.words.clear();
        if (check && !paragraph.text.isEmpty()) {
            for (const Range &word : check(paragraph.text)) {
                // Only whole words inside the paragraph count.
                if (word.location >= 0 && word.length > 0 &&
                    word.end() <= paragraph.text.size()) {
                    paragraph.words.append(word);
                }
            }
        }
        paragraph.checked = true;
        spent += std::max<qsizetype>(1, paragraph.text.size());
    }
    return waiting;
}

QList<SpellingMarks::Range> SpellingMarks::marks(Range within) const
{
    QList<Range> out;
    // The first paragraph that ends after the range's start.
    auto it = std::upper_bound(m_paragraphs.begin(), m_paragraphs.end(), within.location,
                               [](qsizetype at, const Paragraph &p) {
                                   return at < p.start + p.text.size() + p.terminatorLength;
                               });
    for (; it != m_paragraphs.end() && it->start < within.end(); ++it) {
        for (const Range &word : it->words) {
            const Range placed{it->start + word.location, word.length};
            if (placed.location < within.end() && within.location < placed.end()) {
                out.append(placed);
            }
        }
    }
    return out;
}

} // namespace lw
