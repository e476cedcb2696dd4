/*
 * Implements a frame that shows one part of a text running through a chain of frames. The chain's
 * layout manager holds the order of the containers, so a frame looks up its index and neighbours
 * there through its own container and that container's owner. Operations on the text go through
 * editText, which compares the chain's whole text before and after and registers a restore;
 * linking, unlinking and deleting register their inverse as container moves. An archive holds the
 * text once, with the first written frame, plus IDs from which reading rebuilds the chain. Editing
 * covers the frames of the chain together, turning each one upright until it ends.
 */
#include "CFTTextExt.h"

#include "CCFieldEditor.h"
#include "CCLayoutManager.h"
#include "CCTextExtContainer.h"
#include "CCTextView.h"
#include "CDDArchive.h"
#include "CDDDrawer.h"
#include "CDDTextBlockStorage.h"
#include "CFTTextWrapSource.h"
#include "FTComponentWrapper.h"
#include "NotificationCenter.h"
#include "FTHelpers.h"
#include "FTModelHooks.h"
#include "FTModelNotifications.h"
#include "Strings.h"
#include "TextStorage.h"
#include "UndoManager.h"

#include <algorithm>
#include <cmath>

namespace lw {

namespace {

constexpr int kMenuAllowTextTextExt = 8;
constexpr compType kTextExtType = 40;
constexpr actionType kActionBodyTextExt = 6;
// Kinds of CDDDrawer::DrawSpecialDot.
constexpr int kDotFree = 0;
// Draw uses this on the last frame of a chain when the text does not fit.
constexpr int kDotOverflow = 1;
// Marks a port that has a neighbouring frame on its side of the chain.
constexpr int kDotLinked = 2;
constexpr int kDotVertical = 3;
// Size of the frames that records of the older form make for their further blocks.
constexpr double kOlderFrameWidth = 240.0;
constexpr double kOlderFrameHeight = 180.0;

// Switches undo registration off while it lives (nothing without an undo manager).
class UndoRegistrationPause
{
public:
    explicit UndoRegistrationPause(UndoManager *undo) : m_undo(undo)
    {
        if (m_undo) {
            m_undo->disableUndoRegistration();
        }
    }
    ~UndoRegistrationPause()
    {
        if (m_undo) {
            m_undo->enableUndoRegistration();
        }
    }
    // A copy would switch registration on a second time for a single switching off, so the pause
    // cannot be copied.
    UndoRegistrationPause(const UndoRegistrationPause &) = delete;
    UndoRegistrationPause &operator=(const UndoRegistrationPause &) = delete;

private:
    UndoManager *m_undo;
};

// The user interface's hooks; a thread that keeps to itself (a print worker) gets none.
template<typename Hook, int Which>
Hook &installedHook()
{
    // There is one hook for each pair of template arguments; Which keeps two hooks apart even if
    // their types were the same.
    static Hook hook;
    if (NotificationCenter::isThreadScoped()) {
        thread_local Hook none;
        // Emptied on each call, because the setters assign through the returned reference: what
        // such a thread installs is gone at the next access instead of coming into effect there.
        none = {};
        return none;
    }
    return hook;
}

CFTTextExt::UndoManagerProvider &undoProvider()
{
    return installedHook<CFTTextExt::UndoManagerProvider, 0>();
}

CFTTextExt::EditorProvider &editorProvider()
{
    return installedHook<CFTTextExt::EditorProvider, 1>();
}

// Registers the inverse of a text change: the text before it comes back, and that change is
// undoable in turn (redo).
void registerTextRestore(UndoManager *undo, const std::shared_ptr<CDDTextBlockStorage> &chain,
                         const AttributedString &before)
{
    // Without an undo manager or a chain there is nothing to register with, and the change simply
    // stands.
    if (!undo || !chain) {
        return;
    }
    // The closure shares ownership of the chain, so the text storage outlives the frames for as
    // long as the undo entry exists. The undo manager is held as a plain pointer.
    undo->registerUndo(chain.get(), [undo, chain, before] {
        // The present text has to be read before it is overwritten. After a change from "A" to
        // "B", undoing reads "B", puts back "A" and registers "B", which is then the redo.
        const AttributedString now = chain->storage().attributedString();
        chain->storage().setAttributedString(before);
        registerTextRestore(undo, chain, now);
    });
}

} // namespace

CFTTextExt::CFTTextExt(double x, double y, double width, double height)
    : CFTComponent(x, y, width, height), m_block(width, height)
{
    m_strokeColor = CDDColor(0.0f, 0.0f, 0.0f, 1.0f);
    // The owner is the way back from a container to its frame; textExtAtIndex depends on it to
    // find neighbours in the chain.
    m_block.textContainer()->setOwner(this);
    m_block.textContainer()->setWrapSource(std::make_shared<CFTTextWrapSource>(this));
    m_block.textContainer()->setAngle(m_angle);
    m_block.recalculateTextContainerBounds();
}

CFTTextExt::~CFTTextExt() = default;

// Chain ------------------------------------------------------------------------------------------

CCLayoutManager *CFTTextExt::layoutManager() const
{
    return m_block.layoutManager();
}

TextStorage *CFTTextExt::textStorage() const
{
    return m_block.textStorage();
}

// The position is looked up on each call and not stored, so it stays right when other frames join
// or leave the chain. It is -1 without a layout manager.
int CFTTextExt::textExtIndex() const
{
    const CCLayoutManager *manager = layoutManager();
    return manager ? manager->indexOfTextContainer(m_block.textContainer()) : -1;
}

int CFTTextExt::textExtCount() const
{
    const CCLayoutManager *manager = layoutManager();
    return manager ? int(manager->textContainers().size()) : 0;
}

// An index outside the chain gives null, which is how a walk along the chain finds its end.
CFTTextExt *CFTTextExt::textExtAtIndex(int index) const
{
    const CCLayoutManager *manager = layoutManager();
    if (!manager || index < 0 || index >= manager->textContainers().size()) {
        return nullptr;
    }
    // Both casts may fail: a container of another kind, or one whose owner is not such a frame,
    // counts as no frame.
    auto *container = dynamic_cast<CCTextExtContainer *>(manager->textContainers().at(index).get());
    return container ? dynamic_cast<CFTTextExt *>(container->owner()) : nullptr;
}

CFTTextExt *CFTTextExt::nextTextExt() const
{
    const int index = textExtIndex();
    // The negative case needs its own test: -1 + 1 would be 0 and would name the first frame of
    // the chain as the successor.
    return index < 0 ? nullptr : textExtAtIndex(index + 1);
}

// Forms a pair with removeTextContainerAtIndex: each registers the other as its inverse, so undo
// and redo alternate between them. A null undo manager makes the change without registering it.
void CFTTextExt::insertTextContainer(const std::shared_ptr<CCTextExtContainer> &container,
                                     const std::shared_ptr<CDDTextBlockStorage> &chain, int index,
                                     UndoManager *undo)
{
    if (!container || !chain) {
        return;
    }
    // An index out of range means the end: with three containers, -1 and 7 both become 3. This is
    // settled before the closure below captures the index, so undo removes the container at the
    // place it really went to.
    if (index < 0 || index > chain->textContainers().size()) {
        index = int(chain->textContainers().size());
    }
    chain->insertTextContainer(container, index);
    if (undo) {
        undo->registerUndo(chain.get(), [chain, index, undo] {
            removeTextContainerAtIndex(index, chain, undo);
        });
        undo->setActionNameOnlyIfEmpty(Strings::cc(QStringLiteral("CONNECT_TEXT_EXT")));
    }
}

void CFTTextExt::removeTextContainerAtIndex(int index,
                                            const std::shared_ptr<CDDTextBlockStorage> &chain,
                                            UndoManager *undo)
{
    if (!chain) {
        return;
    }
    std::shared_ptr<TextContainer> removed = chain->removeTextContainerAtIndex(index);
    auto container = std::dynamic_pointer_cast<CCTextExtContainer>(removed);
    // The closure holds the removed container itself, which keeps it alive outside the chain and
    // lets undo insert the same object again. A container of another kind is taken out without an
    // undo entry.
    if (container && undo) {
        undo->registerUndo(chain.get(), [container, chain, index, undo] {
            insertTextContainer(container, chain, index, undo);
        });
        undo->setActionNameOnlyIfEmpty(Strings::cc(QStringLiteral("UNCONNECT_TEXT_EXT")));
    }
}

void CFTTextExt::linkTo(CFTTextExt *source, bool after)
{
    linkTo(source, after, undoManager());
}

void CFTTextExt::linkTo(CFTTextExt *source, bool after, UndoManager *undo)
{
    if (!source || source == this) {
        return;
    }
    // Holding the target chain here keeps it alive while this frame's container is taken out and
    // put in again.
    const std::shared_ptr<CDDTextBlockStorage> target = source->m_block.chain();
    if (!target) {
        return;
    }
    // The frame takes over the look of its new neighbour; this copying registers nothing with the
    // undo manager passed in, which is told of the container moves alone.
    copyInheritedAttributes(source);
    if (const std::shared_ptr<CDDTextBlockStorage> own = m_block.chain()) {
        removeTextContainerAtIndex(textExtIndex(), own, undo);
    }
    // Worked out after the removal, since both frames may be in the same chain. Linking A after B
    // in A, B, C first leaves B, C with B at 0, so A goes to 1 and the order is B, A, C; an index
    // taken earlier would have been 2 and put A last.
    const int at = source->textExtIndex() + (after ? 1 : 0);
    insertTextContainer(m_block.sharedTextContainer(), target, at, undo);
}

void CFTTextExt::setUndoManagerProvider(UndoManagerProvider provider)
{
    undoProvider() = std::move(provider);
}

void CFTTextExt::setEditorProvider(EditorProvider provider)
{
    editorProvider() = std::move(provider);
}

namespace {

CFTTextExt::PlacementLookup &placementLookup()
{
    return installedHook<CFTTextExt::PlacementLookup, 2>();
}

CFTTextExt::PlacementShow &placementShow()
{
    return installedHook<CFTTextExt::PlacementShow, 3>();
}

} // namespace

// startEditText uses the two together: the lookup tells on which placement a frame lies, and the
// other is called with that placement before editing starts.
void CFTTextExt::setPlacementHooks(PlacementLookup lookup, PlacementShow show)
{
    placementLookup() = std::move(lookup);
    placementShow() = std::move(show);
}

// Null when no provider is installed, or when it has none for this frame. The helpers in this code
// take null as "register nothing", so callers pass it on unchecked.
UndoManager *CFTTextExt::undoManager() const
{
    return undoProvider() ? undoProvider()(this) : nullptr;
}

// Runs a change of the text and makes it undoable. The edit is called before this returns, so
// callers may capture their arguments by reference.
void CFTTextExt::editText(const std::function<void()> &edit)
{
    const std::shared_ptr<CDDTextBlockStorage> chain = m_block.chain();
    if (!chain) {
        edit();
        return;
    }
    // The snapshot covers the text of the whole chain and not just this frame's part, so a restore
    // also covers what the edit changed in other frames.
    const AttributedString before = chain->storage().attributedString();
    edit();
    // An edit that leaves the text equal adds no undo step and keeps the shadow image.
    if (chain->storage().attributedString() != before) {
        registerTextRestore(undoManager(), chain, before);
        invalidateShadowCache();
    }
}

// Own operations ---------------------------------------------------------------------------------

void CFTTextExt::SetVerticalForms(bool vertical)
{
    m_block.SetVerticalForms(vertical);
    m_block.invalidateVTextLayout();
}

void CFTTextExt::copyInheritedAttributes(const CFTTextExt *other)
{
    if (!other) {
        return;
    }
    // Set through the setter so that the text container is turned along with the frame; fill and
    // inset likewise go through their setters and the checks made there.
    SetAngle(other->GetAngle());
    m_shadow = other->m_shadow;
    m_hasShadow = other->m_hasShadow;
    m_strokeColor = other->m_strokeColor;
    m_pen = other->m_pen;
    m_stroked = other->m_stroked;
    SetFilled(other->IsFilled());
    SetFillColor(other->GetFillColor());
    SetInsetOffset(other->GetInsetOffset());
}

void CFTTextExt::copyAttributesToString(AttributedString *target) const
{
    m_block.copyAttributesToString(target);
}

void CFTTextExt::startEditTextForThisBlock(void *)
{
    if (isEditing()) {
        return;
    }
    // The editor is asked for before any state changes. Without one the frame stays turned and not
    // editing, and endEditTextForThisBlock then does nothing for it.
    TextView *editor = editorProvider() ? editorProvider()(this) : nullptr;
    if (!editor) {
        return;
    }
    // The angle has to be saved before it is set to 0: text is edited in an upright frame, and the
    // end of editing turns it back.
    m_angleWhileEditing = m_angle;
    SetAngle(0.0);
    setEditing(true);
    m_block.startEditing(editor);
    // The selection is remembered by the layout manager, which the frames of a chain share, so
    // editing resumes at the last selection whichever frame is opened.
    if (const CCLayoutManager *manager = layoutManager()) {
        editor->setSelectedRange(manager->lastSelectedRange());
    }
}

void CFTTextExt::endEditTextForThisBlock()
{
    // endEditText calls this for the whole chain, including frames that never started editing.
    // Without this test they would be turned to an angle saved in an earlier session.
    if (!isEditing()) {
        return;
    }
    setEditing(false);
    m_block.endEditing();
    SetAngle(m_angleWhileEditing);
}

QRectF CFTTextExt::textExtFrame() const
{
    return QRectF(GetOriginX(), GetOriginY(), GetSizeX(), GetSizeY());
}

// Identity and archive ---------------------------------------------------------------------------

int CFTTextExt::getClassID() const
{
    return kClassIDTextExt;
}

compType CFTTextExt::getType() const
{
    return kTextExtType;
}

int CFTTextExt::GetMenuAllowMask() const
{
    return kMenuAllowTextTextExt;
}

// The address serves as the ID, so it tells frames apart only while they exist together, as during
// one write. Reading uses the number just to match records with each other; 0 stands for no frame.
qint64 CFTTextExt::frameID(const CFTTextExt *frame)
{
    return frame ? qint64(reinterpret_cast<quintptr>(frame)) : 0;
}

bool CFTTextExt::Serialize(const CDDArchive &archive, ComponentList *list)
{
    const bool result = CFTComponent::Serialize(archive, list);
    if (archive.isStoring()) {
        archive.SetClassID(getClassID());
        archive.SetData(key_Version, QStringLiteral("2"));
        const int index = textExtIndex();
        const CFTTextExt *prev = prevTextExt();
        const CFTTextExt *next = nextTextExt();
        const TextStorage *storage = textStorage();
        const float hyphenation = layoutManager() ? layoutManager()->hyphenationFactor() : 0.0f;
        // The first frame writes the text and hyphenation for the whole chain. The later ones are
        // written with links alone, unless the chain is cut as below.
        if (index == 0 && storage) {
            archive.SetData(key_TextStorage2, storage->attributedString());
            archive.SetData(key_TextHyphenation, hyphenation);
        }
        // A frame on its own writes none of the three link keys.
        if (prev || next) {
            archive.SetData(key_ExtendedTextID, frameID(this));
        }
        if (next) {
            archive.SetData(key_NextExtendedTextID, frameID(next));
        }
        if (prev) {
            archive.SetData(key_PreviousExtendedTextID, frameID(prev));
        }
        archive.SetData(key_FormatString, m_formatString);
        archive.SetData(key_DelimiterString, m_delimiterString);
        archive.SetData(key_NeedAutoadjustTabtops, m_adjustTabStops);
        archive.SetData(key_FillBackground, m_textFilled);
        archive.SetData(key_BackgroundColor, m_backgroundColor);
        archive.SetData(key_HorizontalAlignment, m_alignment);
        archive.SetData(key_InsetOffset, m_block.GetInsetOffset());
        archive.SetData(key_IsVerticalText, m_block.IsVerticalForms());
        // True when the frame before this one is not among those being written. With A, B, C and a
        // list of B and C, B is cut because A is absent, while C finds B and stays an ordinary
        // link.
        const bool cut = list && index > 0 &&
                         std::find(list->begin(), list->end(), prev) == list->end();
        if (cut && storage) {
            // The written part of the chain starts here: it carries the text from this
            // frame's part on.
            archive.SetData(key_PreviousExtendedTextID, qint64(0));
            // With no neighbour on either side, the ID is written as 0 too, and the record reads
            // back as that of a single frame.
            if (!next) {
                archive.SetData(key_NextExtendedTextID, qint64(0));
                archive.SetData(key_ExtendedTextID, qint64(0));
            }
            // The layout manager exists here, because an index above 0 can only have come from it.
            const qsizetype start =
                layoutManager()->characterRangeForTextContainer(m_block.textContainer()).location;
            // For a text of 500 characters and a part starting at 200, the range is {200, 300}:
            // this frame's part and what follows it.
            archive.SetData(key_TextStorage2,
                            storage->attributedString().mid({start, storage->length() - start}));
            archive.SetData(key_TextHyphenation, hyphenation);
        }
        return result;
    }

    archive.GetData(key_FormatString, m_formatString);
    archive.GetData(key_DelimiterString, m_delimiterString);
    archive.GetData(key_NeedAutoadjustTabtops, &m_adjustTabStops);
    bool vertical = false;
    archive.GetData(key_IsVerticalText, &vertical);
    m_block.SetVerticalForms(vertical);
    AttributedString text;
    // Goes straight into the storage and not through editText, so no restore is registered. Frames
    // without this key keep their storage as it is.
    if (archive.GetData(key_TextStorage2, &text)) {
        if (TextStorage *storage = textStorage()) {
            storage->setAttributedString(text);
        }
    }
    float hyphenation = 0.0f;
    // The factor is held between 0 and 1, so a stored 1.5 is read as 1; without the key the
    // present factor stays.
    if (archive.GetData(key_TextHyphenation, &hyphenation) && layoutManager()) {
        layoutManager()->setHyphenationFactor(std::clamp(hyphenation, 0.0f, 1.0f));
    }

    // Reading builds the document, it is no edit of it.
    const UndoRegistrationPause pause(undoManager());
    QString version;
    archive.GetData(key_Version, &version);
    // A record without a version counts as the older form too. Its result then replaces that of
    // the base class.
    if (version != QStringLiteral("2")) {
        return readOlderBlocks(archive, list);
    }
    // Links can be resolved only with the table of frames read so far; without it the frame stays
    // in its own chain.
    if (CDDArchive::TextExtTable *table = archive.forSerializeTextExt()) {
        readLinks(archive, table);
    }
    readFrameLook(archive);
    return result;
}

// Joins the chain whatever the order of the records. Each frame enters itself in the table, then
// looks for its neighbours; one not read yet is not found, and the link is made from the other
// side later. Reading C, B, A, frame B draws in C, then A draws in B and C.
void CFTTextExt::readLinks(const CDDArchive &archive, CDDArchive::TextExtTable *table)
{
    long long id = 0;
    if (archive.GetData(key_ExtendedTextID, &id) && id != 0) {
        table->insert(id, this);
    }
    long long prevID = 0;
    if (archive.GetData(key_PreviousExtendedTextID, &prevID) && prevID != 0) {
        auto *prev = dynamic_cast<CFTTextExt *>(table->value(prevID));
        const std::shared_ptr<CDDTextBlockStorage> chain = prev ? prev->m_block.chain() : nullptr;
        // A damaged document may link a frame to a chain it is already in.
        if (chain && prev != this && chain.get() != layoutManager()) {
            insertTextContainer(m_block.sharedTextContainer(), chain, prev->textExtIndex() + 1,
                                nullptr);
        }
    }
    long long nextID = 0;
    if (archive.GetData(key_NextExtendedTextID, &nextID) && nextID != 0) {
        auto *next = dynamic_cast<CFTTextExt *>(table->value(nextID));
        // Fetched after the previous link was handled, since that may have moved this frame into
        // another chain. Reading A, C, B, frame B first joins A and then brings C in behind
        // itself.
        const std::shared_ptr<CDDTextBlockStorage> own = m_block.chain();
        if (next && next != this && own && next->layoutManager() &&
            next->layoutManager() != own.get()) {
            // The list is copied, so the walk does not depend on the other chain's own list while
            // its containers are being inserted here. All of them move, because the next frame may
            // already have followers.
            const QList<std::shared_ptr<TextContainer>> moving =
                next->layoutManager()->textContainers();
            for (const std::shared_ptr<TextContainer> &c : moving) {
                if (auto container = std::dynamic_pointer_cast<CCTextExtContainer>(c)) {
                    // The index -1 appends, which keeps the moved containers in their order.
                    insertTextContainer(container, own, -1, nullptr);
                }
            }
        }
    }
}

// Serves both forms of record. Keys that are absent leave the frame's present values alone.
void CFTTextExt::readFrameLook(const CDDArchive &record)
{
    bool filled = false;
    if (record.GetData(key_FillBackground, &filled)) {
        SetFilled(filled);
    }
    CDDColor background;
    if (record.GetData(key_BackgroundColor, background)) {
        SetFillColor(&background);
    }
    record.GetData(key_HorizontalAlignment, &m_alignment);
    double inset = 0.0;
    if (record.GetData(key_InsetOffset, &inset)) {
        SetInsetOffset(inset);
    }
    // The base class has read angle and frame by now, so the container is brought in step with
    // them here.
    m_block.textContainer()->setAngle(m_angle);
    m_block.recalculateTextContainerBounds();
}

// In the older form one record holds an array of blocks. The first usable block is read into this
// frame, and each further one becomes a new frame linked behind the one before. False means that
// no usable block was found.
bool CFTTextExt::readOlderBlocks(const CDDArchive &archive, ComponentList *list)
{
    CDDArchive blocks(&archive, nullptr);
    if (!archive.GetData(key_Blocks, blocks)) {
        return false;
    }
    // Frames made here are owned by the list of read objects; without one there is nobody to
    // own them, so only this frame's own record is read then.
    std::vector<CFTTextExt *> frames;
    const int count = blocks.countObjectsInArray();
    for (int i = 0; i < count; ++i) {
        if (!blocks.array().at(i).isDictionary()) {
            continue; // a damaged entry
        }
        const CDDArchive record(&blocks, i);
        CFTTextExt *frame = this;
        // Tests the frames made so far and not the index, so a damaged first entry does not use up
        // this frame: with entries damaged, X, Y, this frame takes X and Y gets a new one.
        if (!frames.empty()) {
            if (!list) {
                break;
            }
            auto made = std::make_unique<CFTTextExt>(0.0, 0.0, kOlderFrameWidth, kOlderFrameHeight);
            made->m_delimiterString = m_delimiterString;
            made->m_formatString = m_formatString;
            made->m_adjustTabStops = m_adjustTabStops;
            CFTTextExt *before = frames.back();
            insertTextContainer(made->m_block.sharedTextContainer(), before->m_block.chain(),
                                before->textExtIndex() + 1, nullptr);
            // The list takes the pointer before it is released, so the new frame still has an
            // owner if the list fails to grow.
            list->push_back(made.get());
            frame = made.release();
        } else if (list && std::find(list->begin(), list->end(), this) == list->end()) {
            // Added only when absent, so that the list does not hold this frame twice.
            list->push_back(this);
        }
        frames.push_back(frame);
        // Calls the base version by name. The frame's own Serialize would look for a version and
        // for blocks inside the block record.
        frame->CFTComponent::Serialize(record, list);
        frame->readFrameLook(record);
    }
    return !frames.empty();
}

// Geometry ---------------------------------------------------------------------------------------

void CFTTextExt::SetOrigin(double x, double y)
{
    CFTComponent::SetOrigin(x, y);
    // The container's bounds depend on the frame, so a change of origin or size has to recompute
    // them or the text would be laid out for the old place.
    m_block.recalculateTextContainerBounds();
}

void CFTTextExt::SetSize(double width, double height)
{
    CFTComponent::SetSize(width, height);
    m_block.recalculateTextContainerBounds();
}

void CFTTextExt::SetAngle(double angle)
{
    CFTComponent::SetAngle(angle);
    if (CCTextExtContainer *container = m_block.textContainer()) {
        // Passes the angle the base class has stored, not the argument, so frame and container
        // agree even if the two differ.
        container->setAngle(m_angle);
    }
}

void CFTTextExt::Move(double dx, double dy, const CFTCoreView *)
{
    SetOrigin(m_originX + dx, m_originY + dy);
    InvalidateLastPathValid();
}

void CFTTextExt::MoveDot(int &handle, double dx, double dy, const CFTCoreView *view)
{
    const double angle = m_angle;
    // The centre is noted before the base class resizes the frame, since turnCentreAbout needs the
    // old one afterwards.
    const double cx = m_originX + m_width / 2.0;
    const double cy = m_originY + m_height / 2.0;
    // Turns the drag from page directions into the frame's own axes, in which the base class
    // resizes. At a quarter turn, a drag of 10 across the page becomes a change of 10 along the
    // frame's height.
    rotatePoint(&dx, &dy, -angle, 0.0, 0.0);
    CFTComponent::MoveDot(handle, dx, dy, view);
    turnCentreAbout(angle, cx, cy);
}

// Drawing and hit testing ------------------------------------------------------------------------

void CFTTextExt::Draw(const CDDDrawer *drawer, bool withFrame, bool, bool forOutput)
{
    if (!drawer) {
        return;
    }
    const bool shadowPass = drawer->mbShadowImage;
    // The shadow pass is left out here, so that drawing the shadow image does not ask for a shadow
    // in turn.
    if (!shadowPass && !isEditing()) {
        // The chain's text can change without this frame being touched.
        invalidateShadowCache();
        if (HasShadow()) {
            DrawShadow(drawer);
        }
    }
    const double x = GetOriginX();
    const double y = GetOriginY();
    const double w = GetSizeX();
    const double h = GetSizeY();
    m_block.draw(x, y, w, h, withFrame && !shadowPass, m_textFilled, m_backgroundColor, drawer,
                 m_angle, m_stroked ? &m_strokeColor : nullptr, m_stroked ? &m_pen : nullptr,
                 forOutput);
    // Only the last frame of a chain can show that text is left over; a frame with a successor
    // passes its overflow on.
    if (!IsVerticalForms() && (isEditing() || withFrame) && !nextTextExt() && layoutManager()) {
        // Whether the containers suffice is known only after the layout is up to date, so it is
        // brought up to date first.
        layoutManager()->ensureLayout();
        if (!layoutManager()->enoughContainers()) {
            // The place is given unturned, with the centre and angle to turn it by. For a frame of
            // 240 by 180 at (0, 0) it is (240, 150).
            drawer->DrawSpecialDot(x + w, y + 5.0 * h / 6.0, x + w / 2.0, y + h / 2.0, m_angle,
                                   kDotOverflow);
        }
    }
}

void CFTTextExt::DrawSelection(CDDDrawer *drawer, const CFTCoreView *view)
{
    if (isEditing() || !drawer) {
        return;
    }
    CFTComponent::DrawSelection(drawer, view);
    const double x = GetOriginX();
    const double y = GetOriginY();
    const double w = GetSizeX();
    const double h = GetSizeY();
    const double cx = x + w / 2.0;
    const double cy = y + h / 2.0;
    // Vertical frames have no ports for linking, here or in PickMyDot, so at most their own mark
    // is drawn.
    if (IsVerticalForms()) {
        if (m_block.isNeedDrawSpecialDot()) {
            drawer->DrawSpecialDot(x + w, y + 5.0 * h / 6.0, cx, cy, m_angle, kDotVertical);
        }
        return;
    }
    drawer->DrawSpecialDot(x, y + h / 6.0, cx, cy, m_angle, prevTextExt() ? kDotLinked : kDotFree);
    const bool hasNext = nextTextExt() != nullptr;
    bool enough = true;
    if (CCLayoutManager *manager = layoutManager()) {
        manager->ensureLayout();
        enough = manager->enoughContainers();
    }
    // The out port is drawn when a frame follows or text is left over; if both hold, the link
    // decides its kind.
    if (hasNext || !enough) {
        drawer->DrawSpecialDot(x + w, y + 5.0 * h / 6.0, cx, cy, m_angle,
                               hasNext ? kDotLinked : kDotFree);
    }
}

CFTComponent *CFTTextExt::PickMe(double x, double y, bool &, double, actionType &action, int)
{
    // The whole area of the frame takes the click, not just the text. The action is set only on a
    // hit.
    if (!unturnedFrameContains(x, y)) {
        return nullptr;
    }
    action = kActionBodyTextExt;
    return this;
}

int CFTTextExt::PickMyDot(double x, double y, double tolerance) const
{
    const double ox = GetOriginX();
    const double oy = GetOriginY();
    const double w = GetSizeX();
    const double h = GetSizeY();
    // The point is turned back once, and both the ports and the base class's handles are then
    // tested against the unturned frame.
    const FTPoint p = unturnedPoint(x, y);
    // Measured on each axis, so the target is a square: a tolerance of 4 accepts up to 3 points
    // either way.
    const double r = 0.75 * tolerance;
    const auto near = [&p, r](double px, double py) {
        return std::abs(p.x - px) <= r && std::abs(p.y - py) <= r;
    };
    // The ports are tested before the base class's handles and win where the two overlap, as they
    // can in a low frame whose ports lie close to its corners.
    if (!IsVerticalForms()) {
        if (near(ox, oy + h / 6.0)) {
            return kInPort;
        }
        if (near(ox + w, oy + 5.0 * h / 6.0)) {
            return kOutPort;
        }
    }
    return CFTComponent::PickMyDot(p.x, p.y, tolerance);
}

QList<SRect> CFTTextExt::getCursorRectsByType(cursorType kind, double halfSize,
                                              pointsOfRectForCursorRects corners) const
{
    if (isEditing()) {
        return {};
    }
    return CFTComponent::getCursorRectsByType(kind, halfSize, corners);
}

// Takes the frame's container out of the chain and leaves the text itself alone, so it can flow on
// through the remaining frames. Undo puts the container back at the same index.
void CFTTextExt::onDelete()
{
    const std::shared_ptr<CDDTextBlockStorage> chain = m_block.chain();
    const int index = textExtIndex();
    if (chain && index >= 0) {
        removeTextContainerAtIndex(index, chain, undoManager());
    }
}

// Fill -------------------------------------------------------------------------------------------

void CFTTextExt::SetFilled(bool filled)
{
    m_textFilled = filled;
    invalidateShadowCache();
}

void CFTTextExt::SetFillColor(const CDDColor *color)
{
    // While the block reports a selection, the frame's background is left alone, and a null colour
    // is ignored.
    if (!color || m_block.IsHaveSelect()) {
        return;
    }
    m_backgroundColor = *color;
    invalidateShadowCache();
}

float CFTTextExt::GetOpacity() const
{
    // An empty colour reads as fully opaque; SetOpacity leaves such a colour untouched, so this
    // answer does not change with it.
    return m_backgroundColor.isEmpty() ? 1.0f : m_backgroundColor.getOpacity();
}

void CFTTextExt::SetOpacity(float opacity)
{
    if (m_block.IsHaveSelect() || m_backgroundColor.isEmpty()) {
        return;
    }
    m_backgroundColor.setOpacity(opacity);
    invalidateShadowCache();
}

// Text -------------------------------------------------------------------------------------------

std::optional<AttributedString> CFTTextExt::GetAttributedString() const
{
    return m_block.getAttributedString();
}

void CFTTextExt::SetAttributedString(const AttributedString &text)
{
    editText([this, &text] { m_block.setAttributedString(&text); });
}

void CFTTextExt::SetTextColor(const CDDColor *color)
{
    if (color) {
        editText([this, color] { m_block.setTextColor(*color); });
    }
}

textAlignment CFTTextExt::GetAlignment() const
{
    return textAlignment(m_block.GetAlignment());
}

void CFTTextExt::SetAlignment(textAlignment alignment)
{
    editText([this, alignment] { m_block.SetAlignment(alignment); });
}

void CFTTextExt::SetListType(listType type)
{
    editText([this, type] { m_block.SetListType(type); });
}

void CFTTextExt::SetSpacingCharacter(float spacing)
{
    editText([this, spacing] { m_block.SetSpacingCharacter(spacing); });
}

void CFTTextExt::SetSpacingLine(float spacing)
{
    editText([this, spacing] { m_block.SetSpacingLine(spacing); });
}

float CFTTextExt::GetSpacingBeforeParagraph() const
{
    return m_block.GetSpacingBeforeParagraph();
}

void CFTTextExt::SetSpacingBeforeParagraph(float spacing)
{
    editText([this, spacing] { m_block.SetSpacingBeforeParagraph(spacing); });
}

void CFTTextExt::SetSpacingAfterParagraph(float spacing)
{
    editText([this, spacing] { m_block.SetSpacingAfterParagraph(spacing); });
}

void CFTTextExt::SetHyphenation(bool on)
{
    // Not run through editText, so no text restore is registered, and the shadow image has to be
    // dropped here.
    m_block.SetHyphenation(on);
    invalidateShadowCache();
}

void CFTTextExt::setHighlightedDataField(textTagAttribute tag)
{
    m_block.SetHighlightedDataField(tag);
}

textTagAttribute CFTTextExt::getHighlightedDataField() const
{
    return m_block.GetHighlightedDataField();
}

void CFTTextExt::SetInsetOffset(double inset)
{
    // A negative inset becomes 0: -2 gives 0, while 5 stays 5.
    m_block.SetInsetOffset(std::max(0.0, inset));
    invalidateShadowCache();
}

void CFTTextExt::SetFont(const QFont &font)
{
    editText([this, &font] { m_block.SetFont(font); });
}

void CFTTextExt::SetFontSize(double size)
{
    editText([this, size] { m_block.SetFontSize(size); });
}

void CFTTextExt::ChangeFontSize(double change)
{
    editText([this, change] { m_block.ChangeFontSize(change); });
}

void CFTTextExt::SetFontAttr(const QVariantMap &attributes)
{
    editText([this, &attributes] { m_block.SetFontAttr(attributes, true); });
}

void CFTTextExt::setBaseline(float baseline)
{
    editText([this, baseline] { m_block.setBaseline(baseline); });
}

void CFTTextExt::changeBaseline(double change)
{
    editText([this, change] { m_block.changeBaseline(change); });
}

void CFTTextExt::setBold(bool bold)
{
    editText([this, bold] { m_block.setBold(bold); });
}

void CFTTextExt::setItalic(bool italic)
{
    editText([this, italic] { m_block.setItalic(italic); });
}

void CFTTextExt::outline()
{
    editText([this] { m_block.outline(); });
}

void CFTTextExt::underline()
{
    editText([this] { m_block.underline(); });
}

void CFTTextExt::AnchorText(void *)
{
    editText([this] { m_block.AnchorText(); });
}

void CFTTextExt::SetString(const CDDString &text)
{
    // The font attributes are read before the old characters are replaced, so the new ones can
    // take them over.
    const QVariantMap attributes = m_block.GetFontAttr(nullptr);
    editText([this, &text, &attributes] { m_block.setString(text, &attributes); });
}

bool CFTTextExt::isTextEqual(const void *textStorage) const
{
    // Compares identity and not content: frames of one chain all answer true for their shared
    // storage, while an equal text in another storage does not match. Null matches nothing, even
    // for a frame without storage.
    return textStorage && textStorage == this->textStorage();
}

void CFTTextExt::startEditText(void *argument)
{
    const PlacementLookup &lookup = placementLookup();
    // Stays empty without a lookup hook or when the frame has no placement; the loop below then
    // opens the whole chain.
    const std::optional<Placement> here = lookup ? lookup(this) : std::nullopt;
    if (here && placementShow()) {
        placementShow()(this, *here);
    }
    CFTTextExt *first = this;
    for (CFTTextExt *prev = prevTextExt(); prev; prev = prev->prevTextExt()) {
        first = prev;
    }
    // Goes through the chain from its first frame, so the blocks start editing in text order. The
    // lookup may be called inside, because a placement can only have come from an installed one.
    for (CFTTextExt *frame = first; frame; frame = frame->nextTextExt()) {
        // Frames of the chain on other sides or layers are not shown: they stay as they are.
        if (!here || frame == this || lookup(frame) == here) {
            frame->startEditTextForThisBlock(argument);
        }
    }
    // The rich text view edits in the frame the user opened; the caret goes there unless the
    // remembered selection already lies in it.
    if (auto *view = dynamic_cast<CCTextView *>(m_block.getEditor())) {
        view->makeCurrentContainer(m_block.textContainer());
        if (CCLayoutManager *manager = layoutManager()) {
            const AttributedString::Range part =
                manager->characterRangeForTextContainer(m_block.textContainer());
            const qsizetype at = view->selectedRange().location;
            // The end of the part still counts as inside. For a part {200, 100}, a caret from 200
            // to 300 stays where it is, while one at 301 is set to 200.
            if (at < part.location || at > part.end()) {
                view->setSelectedRange({part.location, 0});
            }
        }
    }
}

CFTComponent *CFTTextExt::endEditText()
{
    const int count = textExtCount();
    // The frames are collected before the first one ends editing, so the walk does not rely on
    // lookups in the chain while its blocks change.
    std::vector<CFTTextExt *> frames;
    for (int i = 0; i < count; ++i) {
        if (CFTTextExt *frame = textExtAtIndex(i)) {
            frames.push_back(frame);
        }
    }
    // A frame that is in no chain still has to end its own editing.
    if (frames.empty()) {
        frames.push_back(this);
    }
    for (CFTTextExt *frame : frames) {
        frame->endEditTextForThisBlock();
    }
    invalidateShadowCache();
    return this;
}

void CFTTextExt::spellCheckingForNextSubComponent()
{
    std::optional<AttributedString::Range> word;
    CCLayoutManager *manager = layoutManager();
    const TextStorage *storage = textStorage();
    const auto &find = CCFieldEditor::hooks().misspelling;
    if (manager && storage && find) {
        const AttributedString::Range part =
            manager->characterRangeForTextContainer(m_block.textContainer());
        // The search starts at this frame's part but may find a word far behind it, hence the test
        // that follows.
        word = find(storage->string(), part.location);
        // Only a word that starts in this frame's part is this frame's to show; one split
        // across frames belongs to the frame holding its start.
        if (word && (word->length <= 0 || word->location < part.location ||
                     word->location >= part.end() || word->end() > storage->length())) {
            // For a part {200, 100}, a word at 298 of length 5 is kept although it ends at 303,
            // while one at 300 is left to the next frame.
            word.reset();
        }
    }
    // With nothing to show in this frame, the notification lets the check move on; the window
    // controller is null when the frame has no wrapper.
    if (!word) {
        const FTComponentWrapper *wrapper = FTModelHooks::componentWrapper(this);
        postFTNextStepForCheckSpelling(this, wrapper ? wrapper->documentWindowController()
                                                     : nullptr);
        return;
    }
    // Editing has to start first: it provides the editor and sets a selection of its own, which
    // the word then replaces. If no editor came up, nothing is selected.
    startEditText(nullptr);
    if (TextView *editor = m_block.getEditor()) {
        editor->setSelectedRange(*word);
    }
}

} // namespace lw
