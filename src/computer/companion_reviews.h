#pragma once

#include <QString>

#include <optional>

// The companion window's side of a review: the person it shows may be asked too.
class CompanionReviews {
public:
    virtual ~CompanionReviews() = default;

    // The id of the person the companion window shows now, if any.
    virtual std::optional<QString> companionPersonId() const = 0;
    // Shows `text` for request `requestId` on the companion; two empty texts clear it.
    virtual void personReview(const QString &personId, const QString &requestId, const QString &text) = 0;
};
