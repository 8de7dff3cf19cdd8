#pragma once

#include <QString>

// What "Read specs" puts into the chat draft: the operating system and the number of
// logical processors, one per line.
QString readSystemSpecs();
