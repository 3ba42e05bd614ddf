// partcount: reads N and K from "t2.in" and writes F(1, N, K), the number
// of partitions of N into exactly K parts, to "t2.out".
#include "count.h"
#include "task.h"

using namespace task;

Integer N;
Integer K;

void MAIN_BODY() {
  TASK_CALL;
  ASSIGN(INPUT, "t2.in");
  RESET(INPUT);
  INT_IOCHECK();
  N = READ_SINT(INPUT);
  K = READ_SINT(INPUT);
  READLN_END(INPUT);
  INT_IOCHECK();
  CLOSE(INPUT);
  INT_IOCHECK();

  ASSIGN(OUTPUT, "t2.out");
  REWRITE(OUTPUT);
  INT_IOCHECK();

  Long RESULT = F(1, N, K);

  WRITE_SINT(0, OUTPUT, RESULT);
  WRITELN_END(OUTPUT);
  INT_IOCHECK();
  CLOSE(OUTPUT);
  INT_IOCHECK();
  DO_EXIT();
}
