Promise.reject(new Error("late")).then(null, () => print("handled"));
