#pragma once

class QWidget;

// Labels guess rich text from what they are given; names, tenant names, server messages and
// every other text from a user or a server must show as typed. Sets every label below aRoot
// (and aRoot itself when it is one) to plain text. Labels made later need it again.
void SetLabelsPlainText(QWidget* aRoot);
