#pragma once

#include <memory>

class CommandReview;

// Where the pending review is shown to the user (the strip under the web view). The
// presenter answers through CommandReview::decide and CommandReview::stop.
class ReviewPresenter {
public:
    virtual ~ReviewPresenter() = default;

    virtual void showReview(std::shared_ptr<CommandReview> review) = 0;
    // The reviewed request started running: offer to stop it instead.
    virtual void reviewRunning(const CommandReview &review) = 0;
    // Removes `review` if it is the one shown.
    virtual void hideReview(const CommandReview &review) = 0;
};
