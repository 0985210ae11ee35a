#pragma once

#include <any>

class UIStoryboard;
class UIStoryboardSegue;

namespace PostDetailSegues {

// Hands the post detail screen, the media screen and the pager what the opener sent: a PostDetailData or a Post
// for the post detail screen, the pair of a post and the play-at-once flag for the media screens.
void prepare(UIStoryboardSegue &segue, const std::any &sender);

} // namespace PostDetailSegues
