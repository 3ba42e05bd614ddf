/* Reads "epidemic.in" in 256-byte requests, as the programs' text files do,
   adds up the numbers in it and writes the sum to "floor.out": the cost of a
   process that reads such an input and nothing more. */
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

int main(void) {
  char buffer[256];
  long sum = 0;
  long number = 0;
  int in_number = 0;
  ssize_t got;
  int in = open("epidemic.in", O_RDONLY);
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
  FILE* out = fopen("floor.out", "w");
  if (out == NULL) return 2;
  fprintf(out, "%ld\r\n", sum);
  return fclose(out) == 0 ? 0 : 2;
}
