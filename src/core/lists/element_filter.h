#pragma once

#include <QRegularExpression>
#include <QString>
#include <QStringView>

namespace kelvane {

// The filter box's rule for the elements list. The text is read as
//  - a regular expression when written between slashes ("/\\.(jpe?g|png)$/"),
//    found anywhere in the address;
//  - a glob when it holds "*", "?" or "[" ("*.jpg"), matched against the whole
//    address or against its last part (the file's name); "*" stops at "/";
//  - otherwise plain text that the address contains.
// Letter case is ignored throughout. An empty text lets every row through; a
// regular expression that does not compile lets none through.
class ElementFilter {
 public:
  ElementFilter() = default;
  explicit ElementFilter(const QString& text);

  bool IsEmpty() const { return kind_ == Kind::kNone; }
  bool IsValid() const { return kind_ != Kind::kInvalid; }
  // Why the text is not a filter ("missing closing parenthesis"), empty when it is one.
  QString Error() const { return error_; }
  bool Passes(QStringView address) const;

 private:
  enum class Kind { kNone, kContains, kGlob, kRegex, kInvalid };

  Kind kind_ = Kind::kNone;
  QString text_;
  QRegularExpression pattern_;
  QString error_;
};

}  // namespace kelvane
