#include "app_shell/page_token.h"

#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace {
TEST(PageToken, SixteenBase64UrlCharactersFreshEachTime)
{
    static const QRegularExpression form(QStringLiteral("^[A-Za-z0-9_-]{16}$"));
    QSet<QString> seen;
    for (int i = 0; i < 100; ++i) {
        const QString token = newPageToken();
        EXPECT_TRUE(form.match(token).hasMatch()) << token.toStdString();
        seen.insert(token);
    }
    EXPECT_EQ(seen.size(), 100);
}
} // namespace
