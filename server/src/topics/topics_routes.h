#pragma once
// Topics and their events: publish, read newest first, create, delete, one message whole.
#include "http/router.h"
#include "topics/publisher.h"
#include "topics/topics_repo.h"

namespace orvex {

void add_topics_routes(http::Router& router, store::TopicsRepo& repo, topics::Publisher& publisher);

} // namespace orvex
