/* Naive doubly recursive Fibonacci fib(21), repeated. */
/* bench(R): R is fib(21) (10946). */

fib(0, 0).
fib(1, 1).
fib(N, F) :-
    N >= 2,
    N1 is N - 1, N2 is N - 2,
    fib(N1, F1), fib(N2, F2),
    F is F1 + F2.

run1 :- fib(21, _), !.

run_once :- run1, fail.
run_once.

loop(0) :- !.
loop(N) :- run_once, M is N - 1, loop(M).

bench(R) :- loop(300), fib(21, R).

main :- bench(R), write(R), nl.
