/* Reads the input file named first in 256-byte requests, as the programs'
   text files do, adds up the numbers in it and writes the sum as one line to
   the file named second, created or cut to length 0 as the programs create
   their output files: the cost of a process that does a program's file work
   and nothing more. */
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

int main(int argc, char** argv) {
  char buffer[256];
  long sum = 0;
  long number = 0;
  int in_number = 0;
  ssize_t got;
  if (argc != 3) return 2;
  int in = open(argv[1], O_RDONLY);
  if (in < 0) return 2;
  while ((got = read(in, buffer, sizeof buffer)) > 0) {
    for (ssize_t i = 0; i < got; ++i) {
      if (buffer[i] >= '0' && buffer[i] <= '9') {
        number = number * 10 + (buffer[i] - '0');
        in_number = 1;
      } else if (in_number) {
        sum += number;
        number = 0;
        in_number = 0;
      }
    }
  }
  sum += number;
  close(in);
  char line[32];
  int length = snprintf(line, sizeof line, "%ld\r\n", sum);
  int out = open(argv[2], O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (out < 0) return 2;
  if (write(out, line, (size_t)length) != length) return 2;
  return close(out) == 0 ? 0 : 2;
}
