// Gateway frames and screen text: the live-message filter, the transcript buffer and
// card handling fed from it, and the redaction and error patterns over the same bytes.
#include "copilot/io_socket.h"
#include "copilot/screen_context_tracker.h"
#include "copilot/secret_redaction.h"
#include "copilot/transcript_buffer.h"

#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    if (const auto message = IoSocket::decode(text)) {
        TranscriptBuffer buffer;
        buffer.add(*message);
        buffer.recent();
        buffer.requeue(buffer.takeBatch());
    }
    redactSecrets(text);
    looksLikeError(text);
    ScreenContextTracker tracker;
    tracker.observe({ text.left(40), text.left(80), text }, { QStringLiteral("1Password") }, true);
    tracker.observe({ text.left(40), {}, text.mid(1) }, {}, false);
    return 0;
}
