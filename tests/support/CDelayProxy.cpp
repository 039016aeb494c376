/*
 * Runs a loopback TCP relay. The constructor binds a free port and starts an acceptor thread. For
 * each accepted client, that thread opens a connection to the target port and starts a Forward
 * thread for the pair. Each Forward thread polls both sockets and delays the first client chunk
 * after a server reply. It counts replies that follow client data in the shared atomic counter,
 * and closes both ends when either side ends or a cut text is seen. The cut texts sit behind one
 * mutex so tests can change them while connections run. The destructor raises the stop flag and
 * joins every thread.
 */
#include "support/CDelayProxy.h"

#include <arpa/inet.h>
#include <chrono>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Poll timeout for both loops; it bounds how long a thread takes to notice m_stopping, beyond any
// sleep already under way.
constexpr int kPollMs = 100;

// Loops because send may take fewer bytes than asked, for example 70000 bytes going out as 65536
// and then 4464. MSG_NOSIGNAL makes a closed peer return an error instead of raising SIGPIPE, and
// any zero or negative result counts as failure so the caller drops the connection.
bool WriteAll(int fd, const char* data, ssize_t length)
{
    while (length > 0) {
        const ssize_t written = ::send(fd, data, static_cast<std::size_t>(length), MSG_NOSIGNAL);
        if (written <= 0)
            return false;
        data += written;
        length -= written;
    }
    return true;
}

int ConnectLocal(std::uint16_t port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    return fd;
}

} // namespace

// Port 0 in the zeroed address lets the kernel pick a free port, which getsockname reads back into
// m_port. On any failure the listener is closed, m_port stays 0 and no acceptor thread starts.
CDelayProxy::CDelayProxy(std::uint16_t targetPort, int delayMs) : m_targetPort(targetPort), m_delayMs(delayMs)
{
    m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
    const int on = 1;
    ::setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(m_listener, 16) != 0 ||
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(m_listener);
        m_listener = -1;
        return;
    }
    m_port = ntohs(address.sin_port);
    // Started last, once m_listener and m_port are set, because the new thread reads m_listener.
    m_acceptor = std::thread(&CDelayProxy::Accept, this);
}

// The acceptor is joined before the connection threads because only it appends to m_connections,
// so the vector no longer changes while it is walked.
CDelayProxy::~CDelayProxy()
{
    m_stopping = true;
    if (m_acceptor.joinable())
        m_acceptor.join();
    for (std::thread& connection : m_connections)
        connection.join();
    if (m_listener >= 0)
        ::close(m_listener);
}

void CDelayProxy::CutWhenClientSends(const std::string& text)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_cutText = text;
}

void CDelayProxy::CutAfterServerHas(const std::string& text)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_cutAfterText = text;
}

// Both cut checks read their text under the mutex because a test may change it from its own thread
// while Forward threads run; an empty text never matches.
bool CDelayProxy::ShouldCutAfter(const std::string& data)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return !m_cutAfterText.empty() && data.find(m_cutAfterText) != std::string::npos;
}

bool CDelayProxy::ShouldCut(const std::string& data)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return !m_cutText.empty() && data.find(m_cutText) != std::string::npos;
}

// Polls with a timeout instead of blocking in accept, so the loop rechecks m_stopping; a client
// whose target connection fails is closed at once.
void CDelayProxy::Accept()
{
    while (!m_stopping) {
        pollfd listening{m_listener, POLLIN, 0};
        if (::poll(&listening, 1, kPollMs) <= 0)
            continue;
        const int client = ::accept(m_listener, nullptr, nullptr);
        if (client < 0)
            continue;
        const int on = 1;
        ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        const int server = ConnectLocal(m_targetPort);
        if (server < 0) {
            ::close(client);
            continue;
        }
        // Each thread owns its socket pair and closes both on exit; m_connections only grows and
        // is joined in the destructor.
        m_connections.emplace_back(&CDelayProxy::Forward, this, client, server);
    }
}

void CDelayProxy::Forward(int client, int server)
{
    // A request is what the client sends once the server has answered; only its first
    // bytes wait, as the whole of it would travel together over a real link. A round trip is
    // counted when the server answers it: a message that gets no answer (a prepared
    // statement let go of) goes along with the next request, as it would over a real link.
    bool serverSpokeLast = true;
    char buffer[64 * 1024];
    while (!m_stopping) {
        pollfd ends[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
        if (::poll(ends, 2, kPollMs) <= 0)
            continue;
        if (ends[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            const ssize_t length = ::recv(client, buffer, sizeof buffer, 0);
            // A zero read (client closed) or an error ends the session, as does a chunk holding
            // the cut text, which never reaches the server. The text is matched within one recv
            // chunk only.
            if (length <= 0 || ShouldCut(std::string(buffer, static_cast<std::size_t>(length))))
                break;
            if (serverSpokeLast) {
                // Example: with m_delayMs at 50, a query sent in three chunks waits 50 ms once,
                // before the first chunk; the next delay comes only after the server replies.
                std::this_thread::sleep_for(std::chrono::milliseconds(m_delayMs));
                serverSpokeLast = false;
            }
            if (!WriteAll(server, buffer, length))
                break;
            if (ShouldCutAfter(std::string(buffer, static_cast<std::size_t>(length)))) {
                // The pause gives the server time to act on the forwarded data. The loop then
                // exits without reading the server side, so no answer reaches the client.
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                break;
            }
        }
        if (ends[1].revents & (POLLIN | POLLHUP | POLLERR)) {
            // A server close or error ends the session for both sides.
            const ssize_t length = ::recv(server, buffer, sizeof buffer, 0);
            if (length <= 0)
                break;
            // Counted before the client has the answer, so that whoever it answers reads the
            // count with it.
            if (!serverSpokeLast)
                ++m_roundTrips;
            serverSpokeLast = true;
            if (!WriteAll(client, buffer, length))
                break;
        }
    }
    ::close(client);
    ::close(server);
}
