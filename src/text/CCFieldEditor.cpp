#include "CCFieldEditor.h"

#include "CCLayoutManager.h"

#include <algorithm>

namespace lw {

namespace {

constexpr char16_t kKeypadEnter = 0x0003;
constexpr char16_t kTab = 0x0009;
constexpr char16_t kBacktab = 0x0019;

} // namespace

CCFieldEditor::Hooks &CCFieldEditor::hooks()
{
    static Hooks h;
    return h;
}

CCFieldEditor::CCFieldEditor() = default;

CCFieldEditor::~CCFieldEditor()
{
    setTextContainer(nullptr);
}

void CCFieldEditor::setTextContainer(TextContainer *container)
{
    if (container == m_container) {
        return;
    }
    if (m_container && m_container->textView() == this) {
        m_container->setTextView(nullptr);
    }
    m_container = container;
    if (m_container) {
        m_container->setTextView(this);
    }
    setSelectedRange({0, 0});
}

CCLayoutManager *CCFieldEditor::layoutManager() const
{
    return m_container ? m_container->layoutManager() : nullptr;
}

TextStorage *CCFieldEditor::textStorage() const
{
    CCLayoutManager *manager = layoutManager();
    return manager ? manager->textStorage() : nullptr;
}

void CCFieldEditor::setSelectedRange(Range range)
{
    const TextStorage *storage = textStorage();
    const qsizetype n = storage ? storage->length() : 0;
    const qsizetype start = std::clamp<qsizetype>(range.location, 0, n);
    const qsizetype end = std::clamp<qsizetype>(range.location + range.length, start, n);
    m_selection = {start, end - start};
}

void CCFieldEditor::selectAll()
{
    const TextStorage *storage = textStorage();
    setSelectedRange({0, storage ? storage->length() : 0});
}

void CCFieldEditor::setTypingAttributes(const AttributedString::Attributes &attributes)
{
    m_typingAttributes = attributes;
}

void CCFieldEditor::insertText(const QString &text)
{
    insertText(AttributedString(text, m_typingAttributes));
}

void CCFieldEditor::insertText(const AttributedString &text)
{
    TextStorage *storage = textStorage();
    if (!storage) {
        return;
    }
    const Range at = m_selection;
    storage->replaceCharacters(at, text);
    setSelectedRange({at.location + text.length(), 0});
    textDidChange();
}

void CCFieldEditor::deleteSelection()
{
    if (m_selection.length == 0) {
        return;
    }
    insertText(AttributedString());
}

CCFieldEditor::KeyAction CCFieldEditor::keyAction(const QString &characters, bool shift) const
{
    if (m_isAddressFieldEditor && characters.size() == 1 && characters.at(0) == kKeypadEnter) {
        return KeyAction::EndEditing;
    }
    if ((m_isAddressFieldEditor || m_isTableCellFieldEditor) && !characters.isEmpty() &&
        (characters.at(0) == kTab || characters.at(0) == kBacktab)) {
        return shift ? KeyAction::EndEditingWithBacktab : KeyAction::EndEditingWithTab;
    }
    return KeyAction::Interpret;
}

bool CCFieldEditor::handleKey(const QString &characters, bool shift)
{
    switch (keyAction(characters, shift)) {
    case KeyAction::EndEditing:
        textDidEndEditing(MovementNone);
        return true;
    case KeyAction::EndEditingWithTab:
        textDidEndEditing(MovementTab);
        return true;
    case KeyAction::EndEditingWithBacktab:
        textDidEndEditing(MovementBacktab);
        return true;
    case KeyAction::Interpret:
        break;
    }
    return false;
}

void CCFieldEditor::textDidChange()
{
    if (const auto &hook = hooks().textDidChange) {
        hook();
    }
}

void CCFieldEditor::textStorageDidProcessEditing(TextStorage &storage)
{
    if (const auto &hook = hooks().textStorageDidProcessEditing) {
        hook(storage);
    }
}

void CCFieldEditor::textDidEndEditing(int movement)
{
    if (const auto &hook = hooks().textDidEndEditing) {
        hook(movement);
    }
}

bool CCFieldEditor::changeColor(const QColor &color)
{
    if (const auto &serving = hooks().colourPanelServesObjectColour; serving && serving()) {
        return false;
    }
    if (m_selection.length == 0) {
        m_typingAttributes.insert(TextAttribute::ForegroundColor, color);
        return true;
    }
    if (TextStorage *storage = textStorage()) {
        storage->addAttribute(m_selection, TextAttribute::ForegroundColor, color);
        storage->fixAttributesInRange(m_selection);
    }
    return true;
}

} // namespace lw
