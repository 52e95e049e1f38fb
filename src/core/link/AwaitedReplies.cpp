#include "core/link/AwaitedReplies.h"
#include <algorithm>
#include <optional>

namespace korvex {

namespace {

// Where in the requests the first one a reply with this key answers is.
std::optional<qsizetype> Answered(const QStringList& requests, const QString& replyKey)
{
    for (qsizetype i = 0; i < requests.size(); ++i) {
        const QString& request = requests[i];
        if (replyKey == u"NACK" || (replyKey == u"ACK" && request.startsWith(u"SET"))
            || (request.startsWith(u"GET") && QStringView(request).mid(3) == replyKey))
            return i;
    }
    return std::nullopt;
}

} // namespace

void AwaitedReplies::written(const TArrayProtocolData& requests, Owner owner)
{
    Frame frame{{}, std::move(owner)};
    for (const TProtocolData& request : requests)
        frame.requests << request.Key;
    if (frame.requests.isEmpty())
        return;
    m_frames.push_back(std::move(frame));
    while (m_frames.size() > size_t(kMaxFrames))
        m_frames.pop_front();
}

QList<AwaitedReplies::Owner> AwaitedReplies::answer(const TArrayProtocolData& replies)
{
    QList<Owner> owners(replies.size());
    std::optional<size_t> answered;
    for (const TProtocolData& reply : replies) {
        for (size_t f = 0; f < m_frames.size(); ++f) {
            if (Answered(m_frames[f].requests, reply.Key)) {
                answered = std::max(answered.value_or(0), f);
                break;
            }
        }
    }
    if (!answered)
        return owners;
    m_frames.erase(m_frames.begin(), m_frames.begin() + qsizetype(*answered));
    Frame& frame = m_frames.front();
    for (qsizetype i = 0; i < replies.size(); ++i) {
        if (const std::optional<qsizetype> request = Answered(frame.requests, replies[i].Key)) {
            frame.requests.removeAt(*request);
            owners[i] = frame.owner;
        }
    }
    if (frame.requests.isEmpty())
        m_frames.pop_front();
    return owners;
}

} // namespace korvex
