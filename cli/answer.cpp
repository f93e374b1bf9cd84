/*
 * Puts a feed's pattern on the request's dish, if it names one, and turns an answer::DishNotServed
 * into a data error with where before its message.
 */
#include "answer.h"

#include "failure.h"

namespace cli {

FeedOnDish feedOnDish(const std::optional<Request::Dish> &dish,
                      const CanShadow &can,
                      const dish::FeedPattern &pattern,
                      std::optional<std::complex<double>> s11,
                      std::string_view where)
{
    std::optional<answer::DishChoice> choice;
    if (dish)
        choice = answer::DishChoice{dish->built, dish->offset};
    try {
        return answer::feedOnDish(choice, can, pattern, s11);
    } catch (const answer::DishNotServed &notServed) {
        // dataError does not return, so nothing follows.
        dataError(std::string(where) + notServed.what());
    }
}

} // namespace cli
