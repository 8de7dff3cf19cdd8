#pragma once

#include <QString>

// A fresh page token or native-to-page request id: 12 bytes from the system's secure
// random generator, base64url without padding (16 characters).
QString newPageToken();
