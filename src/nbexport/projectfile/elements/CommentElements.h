#pragma once

#include <nbexport/projectfile/elements/ElementDeclaration.h>

/// Comments. No element has a slot for them: wherever they stand, they are generic children.
namespace Varnholt::Stratavox {
// clang-format off

NBP_ELEMENT(Comment, "Comment",
    (Text, ID, "ID") (Text, User, "User") (Text, UserId, "UserId") (Text, CommentText, "CommentText")
    (Int, IsOriginalPost, "IsOriginalPost") (Int, IsPublished, "IsPublished")
    (Text, TimeCreated, "TimeCreated") (Text, TimePublished, "TimePublished"))
NBP_ELEMENT(CommentId,      "CommentId",      (Text, Value, "Value"))
NBP_ELEMENT(HasUnreadItems, "HasUnreadItems", (Int, Value, "Value"))
NBP_ELEMENT(IsResolved,     "IsResolved",     (Int, Value, "Value"))
NBP_ELEMENT(ReplyCount,     "ReplyCount",     (Int, Value, "Value"))

// clang-format on
} // namespace Varnholt::Stratavox
