/*
 * Checks an address, hands it to the transfer object of the web module and posts the outcome back
 * to the caller. Start is Fetch with a step before the caller's done that saves the body. Results,
 * refusals included, go through Finish, which takes m_done once and posts it tied to the m_alive
 * token; replacing or dropping that token silences results still waiting in the poster.
 */
#include "shell/WebDownload.h"

#include "platform/LoadedLibrary.h"
#include "platform/SafeSave.h"
#include "platform/gui/UiPoster.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <string_view>

namespace {

// QUrl gives an IP address's host in its usual text: dotted IPv4, IPv6
// without brackets.
bool IsLoopbackHost(const QString& host) {
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QByteArray text = host.toLatin1();
    in_addr v4{};
    // ntohl puts the first octet in the top byte, so 127.x.x.x passes whatever the other three
    // octets are.
    if (inet_pton(AF_INET, text.constData(), &v4) == 1)
        return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    if (inet_pton(AF_INET6, text.constData(), &v6) != 1)
        return false;
    // An IPv4 loopback address mapped into IPv6 is one too.
    return IN6_IS_ADDR_LOOPBACK(&v6) || (IN6_IS_ADDR_V4MAPPED(&v6) && v6.s6_addr[12] == 127);
}

// A redirect stays on the scheme, host and port it was asked of.
bool IsSamePlace(const QUrl& from, const QUrl& to) {
    // The default port stands in for one not written, so an https address without a port matches
    // the same one with 443. One default serves both sides because the schemes must be equal too.
    const int schemePort = from.scheme() == QLatin1String("https") ? 443 : 80;
    return to.scheme() == from.scheme() && to.host().compare(from.host(), Qt::CaseInsensitive) == 0 &&
           to.port(schemePort) == from.port(schemePort);
}

CWebTransfer* MakeTransfer() {
    static const platform::COwnModule module(NV_WEB_MODULE, kMakeWebTransferEntryName, "Web downloads");
    const MakeWebTransferEntry make = module.Entry<MakeWebTransferEntry>();
    return make != nullptr ? make() : nullptr;
}

CWebDownload::Result ResultOf(CWebTransfer::Outcome outcome) {
    switch (outcome) {
    case CWebTransfer::Outcome::kArrived:
        return CWebDownload::Result::kSaved;
    case CWebTransfer::Outcome::kRefused:
        return CWebDownload::Result::kRefused;
    case CWebTransfer::Outcome::kTooLarge:
        return CWebDownload::Result::kTooLarge;
    case CWebTransfer::Outcome::kFailed:
        break;
    }
    return CWebDownload::Result::kFailed;
}

} // namespace

CWebDownload::CWebDownload(platform::CUiPoster& poster, int timeoutMs, qint64 maxBytes)
    : m_poster(poster), m_timeoutMs(timeoutMs), m_maxBytes(maxBytes) {}

CWebDownload::~CWebDownload() { m_alive.reset(); }

bool CWebDownload::IsAllowedAddress(const QUrl& address) {
    if (!address.isValid() || address.host().isEmpty())
        return false;
    if (address.scheme() == QLatin1String("https"))
        return true;
    return address.scheme() == QLatin1String("http") && IsLoopbackHost(address.host());
}

void CWebDownload::Start(const QUrl& address, const std::filesystem::path& target, Done done) {
    Fetch(address, [target, done = std::move(done)](Result result, const QByteArray& body) {
        // Runs from the poster, so a fetch replaced before delivery writes no file. The save is
        // tried only for a whole body, and its failure turns kSaved into kNotSaved.
        if (result == Result::kSaved &&
            !platform::SaveFileSafely(target,
                                      std::string_view(body.constData(), static_cast<std::size_t>(body.size()))))
            result = Result::kNotSaved;
        if (done)
            done(result);
    });
}

void CWebDownload::Fetch(const QUrl& address, Fetched fetched) {
    if (m_transfer != nullptr)
        m_transfer->Abandon();
    // Results of a fetch abandoned above no longer reach anybody.
    m_alive = std::make_shared<int>(0);
    m_done = std::move(fetched);
    if (!IsAllowedAddress(address)) {
        Finish(Result::kRefused);
        return;
    }
    if (m_transfer == nullptr)
        m_transfer.reset(MakeTransfer());
    // Without the module's entry point m_transfer stays empty, so the next fetch asks for a
    // transfer again.
    if (m_transfer == nullptr) {
        Finish(Result::kFailed);
        return;
    }
    // Each redirect is compared with the address first asked for, not with the previous hop.
    m_transfer->Get(
        address, m_timeoutMs, m_maxBytes,
        [address](const QUrl& to) { return IsSamePlace(address, to) && IsAllowedAddress(to); },
        [this](CWebTransfer::Outcome outcome, const QByteArray& body) { Finish(ResultOf(outcome), body); });
}

void CWebDownload::Finish(Result result, const QByteArray& body) {
    // Moved out and cleared first, so a second call for the same fetch finds nothing and done
    // cannot run twice.
    Fetched done = std::move(m_done);
    m_done = nullptr;
    if (!done)
        return;
    m_poster.Post([alive = std::weak_ptr<int>(m_alive), done = std::move(done), result, body] {
        if (!alive.expired())
            done(result, body);
    });
}
