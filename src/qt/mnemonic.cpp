// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/mnemonic.h"

#include <QSet>

namespace furba::qt {
namespace {

// Any sign other than a letter or digit ends a word, so the "b" of "a-b" counts as a start too.
bool WordStart(const QString& s, qsizetype i) { return i == 0 || !s[i - 1].isLetterOrNumber(); }

// The position of the letter a caption gets, or -1.
qsizetype PickLetter(const QString& label, const QSet<QChar>& taken) {
  // Word starts first, then letters inside words, then any other sign ("?").
  for (int pass = 0; pass < 3; ++pass) {
    for (qsizetype i = 0; i < label.size(); ++i) {
      const QChar c = label[i];
      // Letters are compared in lower case because WithMnemonics stores them so; an "&" can't be
      // picked, as it gets doubled.
      if (c.isSpace() || c == QLatin1Char('&') || taken.contains(c.toLower())) continue;
      const bool letter = c.isLetterOrNumber();
      if ((pass == 0 && letter && WordStart(label, i)) || (pass == 1 && letter) || (pass == 2 && !letter)) return i;
    }
  }
  return -1;
}

}  // namespace

// Earlier captions choose first: "File", "Find" become "&File", "F&ind", since the second finds
// its F taken.
QStringList WithMnemonics(const QStringList& captions) {
  QSet<QChar> taken;
  QStringList out;
  out.reserve(captions.size());
  for (const QString& caption : captions) {
    const qsizetype tab = caption.indexOf(QLatin1Char('\t'));
    const QString label = tab < 0 ? caption : caption.left(tab);
    const qsizetype pick = PickLetter(label, taken);
    if (pick >= 0) taken.insert(label[pick].toLower());
    QString shown;
    for (qsizetype i = 0; i < label.size(); ++i) {
      // The pick is an index into the label, not into the growing output, so doubled signs before
      // it don't shift it.
      if (i == pick) shown += QLatin1Char('&');
      shown += label[i];
      if (label[i] == QLatin1Char('&')) shown += QLatin1Char('&');
    }
    // The tail starts with the tab itself, and an "&" in it is not doubled.
    if (tab >= 0) shown += caption.mid(tab);
    out << shown;
  }
  return out;
}

QString WithoutMnemonic(const QString& text) {
  QString plain;
  for (qsizetype i = 0; i < text.size(); ++i) {
    // Stepping over the sign and copying its follower unchecked turns "&&" into "&"; a lone "&" at
    // the end stays.
    if (text[i] == QLatin1Char('&') && i + 1 < text.size()) ++i;
    plain += text[i];
  }
  return plain;
}

}  // namespace furba::qt
