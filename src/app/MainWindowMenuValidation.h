#pragma once
// MainWindowMenuValidation: the document window's rules for its menu items. The window
// gathers what the rules read (selection, current list, fit mode, zoom, panels) into a State;
// `validate` answers for one item whether it is enabled and, for some, its check mark or
// title. Kept free of widgets so the rules are checked as tables. Main thread only.

#include <QSet>
#include <QString>

#include <optional>

namespace lw {

class MainWindowMenuValidation
{
public:
    // What the rules read from the window, its core view and its panels.
    struct State {
        int selectionCount = 0;
        int currentListCount = 0;
        // Among the selected objects: a picture carrying linked-item data; a wrapper that can
        // change the text style; an address text, linked text or smart field.
        bool selectionHasLinkedPicture = false;
        bool selectionCanChangeTextStyle = false;
        bool selectionConvertibleToImage = false;
        bool editBackgroundMode = false;
        bool rulersVisible = true;
        bool spellingAsYouTypeDefault = true;
        // -1 none, 0 fit page, 1 fit width, 2 fit height.
        int fitSizeMode = -1;
        // The canvas scale over the display factor, times 100.
        double zoomPercent = 100.0;
        QString catalogPane;
        QString clipartSubView;
        bool leftPanelExpanded = true;
        bool pagesPreviewVisible = false;
        bool pageCommentVisible = false;
        // Master-page indices of the navigator's selected pages, and the master page of the
        // side on show.
        QSet<int> selectedPagesMasters;
        int currentSideMaster = 0;
    };

    // What an item becomes; unset members leave the item as it is.
    struct Result {
        bool enabled = true;
        std::optional<bool> checked;
        std::optional<QString> title;
        friend bool operator==(const Result &, const Result &) = default;
    };

    // The item with that action (selector name, e.g. "copy:"), tag and title.
    static Result validate(const QString &action, int tag, const QString &title,
                           const State &state);
    // The zoom percent as the zoom field shows it: "%d%%" of the rounded value.
    static QString zoomTitle(double percent);
};

} // namespace lw
