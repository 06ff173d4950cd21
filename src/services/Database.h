// The database layer as its callers see it: the connection, over its session and client encoding;
// queries with named parameters; the SQL text's reading; PostgreSQL's timestamp text.
#pragma once

#include "ClientEncoding.h"
#include "DatabaseConnection.h"
#include "DatabaseSession.h"
#include "Query.h"
#include "SqlText.h"
#include "TimestampText.h"
