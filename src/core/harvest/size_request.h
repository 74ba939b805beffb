#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

namespace kelvane {

class HttpClient;
struct HttpData;

// One element's size asked of its server over one HTTP client: the length a
// successful response announces, else the bytes of its body counted, up to
// kLongestCountedBody. The body is not read once the size is known.
class SizeRequest : public QObject {
  Q_OBJECT

 public:
  // A body without a length is counted this far; a longer one (or an endless
  // one) has no size.
  static constexpr qint64 kLongestCountedBody = qint64(64) << 20;

  explicit SizeRequest(HttpClient& client, QObject* parent = nullptr);

  HttpClient& Client() { return client_; }
  bool Idle() const { return row_ < 0; }

  // Asks for the size of the element of list row `row`.
  void Start(int row, const QUrl& url);
  // Ends the open request without a Finished.
  void Cancel();

 signals:
  // `failure` is empty when `bytes` is the size, else why there is none.
  void Finished(int row, qint64 bytes, const QString& failure);

 private:
  void OnData(const HttpData& data);
  void OnStateChanged();
  void Count(qint64 bytes);

  HttpClient& client_;
  int row_ = -1;
  qint64 bytes_ = 0;
  bool known_ = false;  // bytes_ is the size: announced, or a whole body counted
  QString failure_;
};

}  // namespace kelvane
