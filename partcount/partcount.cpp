// partcount: reads N and K from "t2.in" and writes F(1, N, K), the number
// of partitions of N into exactly K parts, to "t2.out".
#include "partcount.h"
#include "task.h"

using namespace task;

const About ABOUT = {
    "partcount",
    "Reads two numbers, N and K, from the file t2.in in the current directory,\n"
    "and writes one line to the file t2.out there: the number of ways to write\n"
    "N as a sum of exactly K positive integers, the order of the terms not\n"
    "mattering.\n",
};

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
