#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// The answer to a trial's question, read off the shop's own item page: the value that follows
// `questionKey` (lower case) in the item's details section ("宝贝详情"), or in its parameters
// section ("产品参数") when the page has no details section. The keyword is found whatever its
// case on the page. The colons, blanks and "&nbsp;" entities that separate it from the value are
// skipped, the value ends at the next tag, and blanks around it are trimmed.
// Nothing when the page has neither section, when the section does not name the keyword, or when
// the keyword is empty.
std::optional<QString> answerFromShopPage(QStringView body, QStringView questionKey);
