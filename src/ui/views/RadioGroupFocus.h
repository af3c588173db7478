#pragma once
// Tab enters a group of radio buttons at its checked button, as the desktop's
// toolkits do, and leaves it on the next Tab; the arrow keys move within it.
// A screen reader then reads the choice made first, not the group's first one.
class QButtonGroup;

// Follows the group's checked button from now on.
void enterGroupAtCheckedButton(QButtonGroup& group);
