#pragma once

#include <QList>

namespace kelvane::testing {

// A malformed or hostile answer of the test HTTP server (tests/servers/http_server.py)
// and the reason a transfer of it fails with.
struct HostileResponse {
  const char* path;
  const char* reason;
};

inline const QList<HostileResponse> kHostileResponses = {
    {"/hostile/bad-chunk", "invalid chunk size \"ZZZ\""},
    {"/hostile/huge-chunk", "invalid chunk size \"ffffffffffffffff\""},
    {"/hostile/huge-length", "invalid Content-Length \"99999999999999999999\""},
    {"/hostile/negative-length", "invalid Content-Length \"-5\""},
    {"/hostile/partial", "HTTP 206 Partial Content to a request for the whole"},
    {"/hostile/long-header/10000000", "the response header is larger than 64 KiB"},
    {"/hostile/endless-header", "the response header is larger than 64 KiB"},
    {"/hostile/endless-error", "HTTP 404 Not Found"},
};

}  // namespace kelvane::testing
