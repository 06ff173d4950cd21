/* The cross-built libpq links statically and runs under Wine: it reports its own version, and a
   connection to a closed loopback port fails with libpq's message rather than crashing, which takes
   the whole client (Winsock start-up, connection state machine, SCRAM and port code) into the link. */
#include <libpq-fe.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: libpq-check EXPECTED-VERSION\n");
        return 2;
    }
    int version = PQlibVersion();
    printf("libpq %d\n", version);
    if (version != atoi(argv[1])) {
        fprintf(stderr, "PQlibVersion() is %d, not %s\n", version, argv[1]);
        return 1;
    }
    PGconn* conn = PQconnectdb("host=127.0.0.1 port=1 dbname=none user=none connect_timeout=5");
    const char* message = PQerrorMessage(conn);
    int refused = PQstatus(conn) == CONNECTION_BAD && strstr(message, "127.0.0.1") != NULL;
    printf("connection to a closed port: %s", message);
    PQfinish(conn);
    if (!refused) {
        fprintf(stderr, "a connection to a closed port did not fail as expected\n");
        return 1;
    }
    return 0;
}
