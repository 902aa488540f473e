/*
 * Writes and reads the one-line wake request, accepting only the exact form FormatWakeRequest
 * writes.
 */
#include "wakerequest.h"

namespace tikvane {

QByteArray FormatWakeRequest(const WakeRequest &request) {
    if (!request.utcSeconds)
        return {};
    return QByteArray::number(*request.utcSeconds) + '\n';
}

std::optional<WakeRequest> ParseWakeRequest(const QByteArray &content) {
    // An empty file withdraws the timer; it is the only input that yields a request without a
    // time.
    if (content.isEmpty())
        return WakeRequest{};
    if (content.size() > kWakeRequestMaxBytes || !content.endsWith('\n'))
        return std::nullopt;
    const QByteArray digits = content.chopped(1);
    // 18 digits cannot overflow a qint64.
    if (digits.isEmpty() || digits.size() > 18 || (digits.size() > 1 && digits[0] == '0'))
        return std::nullopt;
    qint64 value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return WakeRequest{value};
}

} // namespace tikvane
